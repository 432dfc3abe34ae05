// The base of every protocol's settings: rows that live in a subkey of the device's registry key.
#pragma once

#include <string>

#include "ActiveX/base/untSettingsRows.h"

// What the registry is to a protocol's settings when the host is listed under AppNotLoadDevices.
enum class TListedHostRegistry { Untouched, WriteOnly };

// By itself, the settings of a protocol that has none.
class TCommonProperties : public TSettings {
public:
    TCommonProperties() = default;

    // A failure of either is only logged: one protocol's key must not stop the device list.
    void LoadFromRegistry(const std::string& settingsKey);
    void SaveToRegistry(const std::string& settingsKey) const;

protected:
    // `subkey` begins with a backslash.
    explicit TCommonProperties(std::string subkey, TListedHostRegistry forListedHost = TListedHostRegistry::Untouched)
        : subkey_(std::move(subkey)), forListedHost_(forListedHost) {}

private:
    void Describe(TSettingsRows&) override {}

    std::string subkey_;
    TListedHostRegistry forListedHost_ = TListedHostRegistry::Untouched;
};
