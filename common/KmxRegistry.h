// What all settings code shares: opening keys, the list of hosts that keep no devices, and readers with defaults
// for the registry and for name=value text.
#pragma once

#include <string>
#include <string_view>

#include "common/rtl/Registry.h"
#include "common/rtl/StringList.h"

[[noreturn]] void RaiseRegistryAccessError();

class TZulRegistry : public TRegistry {
public:
    using TRegistry::TRegistry;

    // Read-only unless `canCreate`. A key that does not open is an EDriverError, or without `raiseOnFail` a log line.
    bool OpenKeyEx(std::string_view key, bool canCreate, bool raiseOnFail);
};

bool HostNotListedInAppNotLoadDevices(HKEY rootKey);
// False for a host program that either hive lists under AppNotLoadDevices. Asked once, while the library is loaded.
bool IsDeviceModeForHost();

// These never throw: a value that is missing or has another type gives the default.
int RegReadIntegerDef(const TRegistry& registry, const std::string& name, int defaultValue);
bool RegReadBoolDef(const TRegistry& registry, const std::string& name, bool defaultValue);
std::string RegReadStringDef(const TRegistry& registry, const std::string& name, std::string_view defaultValue);

void RegReadIntegerVar(const TRegistry& registry, const std::string& name, int& value, int defaultValue);
void RegReadFloatVar(const TRegistry& registry, const std::string& name, double& value, double defaultValue);
void RegReadBoolVar(const TRegistry& registry, const std::string& name, bool& value, bool defaultValue);
// Unlike RegReadStringDef, takes the default for an empty text too.
void RegReadStringVar(const TRegistry& registry, const std::string& name, std::string& value,
                      std::string_view defaultValue);

class TKmxRegistry : public TRegistry {
public:
    int ReadIntegerValue(const std::string& name, int defaultValue);

    // A read had to take its default.
    bool ReadFailed = false;
};

// One integer under a key of the current user. An empty path stands for no key.
int RegReadInteger(std::string_view keyPath, const std::string& name, int defaultValue);
void RegWriteInteger(std::string_view keyPath, const std::string& name, int value);

// A name that is missing, or a value that does not convert, gives the default; an empty text stays empty.
std::string GetValueDef(const TStringList& list, std::string_view name, std::string_view defaultValue);
int GetIntValueDef(const TStringList& list, std::string_view name, int defaultValue);
bool GetBoolValueDef(const TStringList& list, std::string_view name, bool defaultValue);
