// PayGateClient.dll, an in-process server that is loaded from the device's folder without registration.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/PinPayProtocol/PayGateClientLib.h"
#include "ActiveX/exchange/untOutsideLibrary.h"

// Its destruction unloads the library, so it must outlive every object that it has made.
class TPayGate {
public:
    TPayGate() = default;
    ~TPayGate();

    // A library that is loaded already stays.
    void SetFolder(const std::string& folder) { folder_ = folder; }

    // Fails with -2001 when the library cannot be loaded.
    template <class Class>
    Class CreateObject() {
        Class created;
        created.Object = CreateObject(Class::kClass, Class::kInterface);
        return created;
    }

    // A factory cannot forget a server, so each connection gets a new one. It is kept while the connection lives.
    const IConnectionFactory& CreateConnectionFactory() { return factory_ = CreateObject<IConnectionFactory>(); }

private:
    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "PayGateClient.dll") {}
        TExport<decltype(DllGetClassObject)> GetClassObject = Required("DllGetClassObject");
        TExport<decltype(DllCanUnloadNow)> CanUnloadNow = Optional("DllCanUnloadNow");
    };

    TComPtr<IDispatch> CreateObject(REFCLSID classId, REFIID interfaceId);

    std::string folder_;
    std::optional<TLibrary> library_;
    IConnectionFactory factory_;
};
