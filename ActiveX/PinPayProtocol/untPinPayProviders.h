// The catalogue of providers: the gateway's two lists, cached in files beside the library.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ActiveX/PinPayProtocol/PayGateClientLib.h"
#include "ActiveX/PinPayProtocol/untPinPayProviderRec.h"
#include "common/rtl/Handles.h"
#include "common/rtl/StringList.h"

// One of the lists: a line for each item, and the digest that tells when the gateway's list has changed.
class TCustomLoadableObjects {
public:
    struct TKind {
        const char* FileName;
        const char* LogName;
        TOleObject (IConnection::*GetList)() const;
        std::string (IConnection::*GetDigest)() const;
        std::string (*LineFromObject)(const TOleObject&);
    };

    explicit TCustomLoadableObjects(const TKind& kind) : kind_(kind) {}

    const TStringList& Lines() const { return lines_; }
    // Another version of the driver may lay its lines out differently.
    bool IsOfThisVersion() const;
    // True when the list was read anew. A failure leaves the old one.
    bool UpdateList(const IConnection& connection);
    void LoadFromFile();
    void SaveToFile() const;

private:
    const TKind& kind_;
    std::string digest_;
    TStringList lines_;
};

// Any thread may call it.
class TPinPayProviders {
public:
    TPinPayProviders();
    ~TPinPayProviders();

    // Keeps other threads out until the result dies.
    [[nodiscard]] std::unique_lock<TCriticalSection> Lock() const { return std::unique_lock(lock_); }

    // Refreshes the lists when they come from another version of the driver. An empty connection disconnects.
    void SetConnection(const IConnection& connection);
    void Refresh(bool showDialogs);
    void RefreshWhenEmpty();

    // In the gateway's order.
    std::vector<TProviderRec> Providers() const;
    std::vector<TProviderCategory> Categories() const;
    // An empty record when there is no such provider.
    TProviderRec ProviderByID(const std::string& id) const;

private:
    bool UpdateLists();
    void SaveToFiles() const;

    mutable TCriticalSection lock_;
    IConnection connection_;
    TCustomLoadableObjects providers_;
    TCustomLoadableObjects categories_;
};
