#include "ActiveX/base/untCommonProperties.h"

#include "common/KmxLog.h"
#include "common/KmxRegistry.h"

void TCommonProperties::LoadFromRegistry(const std::string& settingsKey) try {
    if (subkey_.empty() || !IsDeviceModeForHost()) return;
    const std::string path = settingsKey + subkey_;
    if (TRegistry key; key.OpenKeyReadOnly(path)) {
        LoadValues(key, path);
    } else {
        SetDefaults();
    }
} catch (const std::exception& failure) {
    LogWriteMode("Не удалось прочитать " + settingsKey + subkey_ + ": " + failure.what());
}

void TCommonProperties::SaveToRegistry(const std::string& settingsKey) const {
    try {
        if (subkey_.empty() || (!IsDeviceModeForHost() && forListedHost_ == TListedHostRegistry::Untouched)) return;
        const std::string path = settingsKey + subkey_;
        if (TZulRegistry key; key.OpenKeyEx(path, true, false)) SaveValues(key, path);
    } catch (const std::exception& failure) {
        LogWriteMode("Не удалось сохранить " + settingsKey + subkey_ + ": " + failure.what());
    }
}
