#include "common/KmxRegistry.h"

#include <algorithm>

#include "common/CUErrors.h"
#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Text.h"

void RaiseRegistryAccessError() {
    RaiseDriverError(kTextRegistryAccess, kErrorRegistryAccess);
}

bool TZulRegistry::OpenKeyEx(std::string_view key, bool canCreate, bool raiseOnFail) {
    if (canCreate ? OpenKey(key, true) : OpenKeyReadOnly(key)) return true;
    if (raiseOnFail) RaiseRegistryAccessError();
    LogWriteMode(std::string("Невозможно открыть системный реестр. ").append(key));
    return false;
}

bool HostNotListedInAppNotLoadDevices(HKEY rootKey) {
    TRegistry list(rootKey);
    if (!list.OpenKeyReadOnly("Software\\Kelvor\\Drivers\\6.0\\AppNotLoadDevices")) return true;
    const std::string host = ExtractFileName(Trim(GetModuleName(nullptr)));
    return host.empty() || std::ranges::none_of(list.GetValueNames(), [&](const std::string& name) {
               return SameText(RegReadStringDef(list, name, ""), host);
           });
}

bool IsDeviceModeForHost() {
    static const bool deviceMode =
        HostNotListedInAppNotLoadDevices(HKEY_LOCAL_MACHINE) && HostNotListedInAppNotLoadDevices(HKEY_CURRENT_USER);
    return deviceMode;
}

int RegReadIntegerDef(const TRegistry& registry, const std::string& name, int defaultValue) {
    return registry.TryReadInteger(name).value_or(defaultValue);
}

bool RegReadBoolDef(const TRegistry& registry, const std::string& name, bool defaultValue) {
    return RegReadIntegerDef(registry, name, defaultValue) != 0;
}

std::string RegReadStringDef(const TRegistry& registry, const std::string& name, std::string_view defaultValue) {
    return registry.TryReadString(name).value_or(std::string(defaultValue));
}

void RegReadIntegerVar(const TRegistry& registry, const std::string& name, int& value, int defaultValue) {
    value = RegReadIntegerDef(registry, name, defaultValue);
}

void RegReadFloatVar(const TRegistry& registry, const std::string& name, double& value, double defaultValue) {
    value = registry.TryReadFloat(name).value_or(defaultValue);
}

void RegReadBoolVar(const TRegistry& registry, const std::string& name, bool& value, bool defaultValue) {
    value = RegReadBoolDef(registry, name, defaultValue);
}

void RegReadStringVar(const TRegistry& registry, const std::string& name, std::string& value,
                      std::string_view defaultValue) {
    const std::string stored = RegReadStringDef(registry, name, "");
    value = stored.empty() ? std::string(defaultValue) : stored;
}

int TKmxRegistry::ReadIntegerValue(const std::string& name, int defaultValue) {
    const auto value = TryReadInteger(name);
    if (!value) ReadFailed = true;
    return value.value_or(defaultValue);
}

int RegReadInteger(std::string_view keyPath, const std::string& name, int defaultValue) {
    TKmxRegistry registry;
    if (keyPath.empty() || !registry.OpenKey(keyPath, false)) return defaultValue;
    return registry.ReadIntegerValue(name, defaultValue);
}

void RegWriteInteger(std::string_view keyPath, const std::string& name, int value) {
    if (keyPath.empty()) return;
    TKmxRegistry registry;
    if (!registry.OpenKey(keyPath, true)) throw std::runtime_error("Ошибка доступа к реестру!");
    registry.WriteInteger(name, value);
}

std::string GetValueDef(const TStringList& list, std::string_view name, std::string_view defaultValue) {
    return list.Value(name).value_or(std::string(defaultValue));
}

int GetIntValueDef(const TStringList& list, std::string_view name, int defaultValue) {
    return TryStrToInt(GetValueDef(list, name, "")).value_or(defaultValue);
}

bool GetBoolValueDef(const TStringList& list, std::string_view name, bool defaultValue) {
    return TryStrToBool(GetValueDef(list, name, "")).value_or(defaultValue);
}
