#include "ActiveX/devices/untLogicalDevice.h"

#include "ActiveX/devices/untProtocolsList.h"
#include "common/KmxRegistry.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"

TLogicalDevice::TLogicalDevice(int deviceNumber, int protocol, const TComPtr<IRemitraEvents>& events)
    : deviceNumber_(deviceNumber), currentDeviceId_(IsDeviceModeForHost() ? deviceNumber : 0), events_(events) {
    SetProtocol(protocol);
}

void TLogicalDevice::SetProtocol(int id) {
    if (methods_ && id == settings_.Protocol) return;
    const TProtocolEntry& entry = FindProtocol(id);

    auto methods = entry.MethodsClass(deviceNumber_);
    methods->SetProtocolEntry(entry);
    methods->Events = &events_;
    const bool replacing = methods_ != nullptr;
    methods_ = std::move(methods);
    Store(settings_.Protocol, id);
    methods_->SetDeviceID(currentDeviceId_);
    // The slip numbers belong to the device, not to its protocol: a new one goes on from the stored ones.
    if (replacing) methods_->LoadSlipCounters();
}

void TLogicalDevice::SetDeviceName(const std::string& name) {
    if (!IsDeviceName(name)) throw EErrorDrvProperty(kResultBadDeviceName);
    Store(settings_.DeviceName, name.empty() ? TDeviceSettings().DeviceName : name);
}

void TLogicalDevice::SetPaths(const std::string& pathDB, const std::string& pathAC) {
    CheckDevicePaths(pathDB, pathAC);
    settings_.PathDB = pathDB;
    Store(settings_.PathAC, pathAC);
}

void TLogicalDevice::SetResponseTimeout(int seconds) {
    if (!IsResponseTimeout(seconds)) throw EErrorDrvProperty(kResultBadResponseTimeout);
    Store(settings_.ResponseTimeout, seconds);
}

void TLogicalDevice::SetDataTracksFormat(const std::string& format) {
    if (!IsTracksFormat(format)) throw EErrorDrvProperty(kResultBadDataTracksFormat);
    Store(settings_.DataTracksFormat, format);
}

void TLogicalDevice::SetDeviceNumber(int number) {
    const int oldNumber = std::exchange(deviceNumber_, number);
    if (number == oldNumber || !IsDeviceModeForHost()) return;

    const TRegistry registry;
    methods_->SaveSlipCounters();
    registry.DeleteKey(DeviceKey(number));
    const bool copied = registry.CopyKey(DeviceKey(oldNumber), DeviceKey(number));
    // The protocol's counters write to the old key once more as they are replaced, so that goes last.
    SwitchSettingsKey(number);
    if (copied) registry.DeleteKey(DeviceKey(oldNumber));
}

void TLogicalDevice::SetCurrentDeviceID(unsigned id) {
    // A listed host numbers the keys itself. Any other keeps a device's settings under the device's own number:
    // another number would carry its counters and settings to a key that the save deletes, or that another device owns.
    if (IsDeviceModeForHost()) {
        ApplySettings();
    } else {
        SwitchSettingsKey(id);
    }
}

void TLogicalDevice::SwitchSettingsKey(unsigned id) {
    currentDeviceId_ = id;
    methods_->SetDeviceID(id);
    ApplySettings();
}

void TLogicalDevice::ApplySettings() {
    methods_->ApplySettings();
    methods_->SettingsApplied = true;
}

void TLogicalDevice::CopyToMethods() {
    methods_->SetPathDB(settings_.PathDB);
    methods_->SetPathAC(settings_.PathAC);
    methods_->ResponseTimeout = settings_.ResponseTimeout;
    methods_->Slip.Footer = settings_.SlipFooter;
    methods_->Slip.Header = settings_.SlipHeader;
    methods_->DataTracksFormat = settings_.DataTracksFormat;
    methods_->EnableKeyboardCardEntry = settings_.EnableKeyboardCardEntry;
    methods_->EnablePINIdentif = settings_.EnablePINIdentif;
    methods_->EnableSignIdentif = settings_.EnableSignIdentif;
    methods_->OverrideTerminalNumber = settings_.OverrideTerminalNumber;
    methods_->IntTerminalNumber = settings_.IntTerminalNumber;
    methods_->SettingsApplied = false;
}

void TLogicalDevice::LoadFromRegistry(const TRegistry& key) {
    SetDeviceName(key.ReadString("DeviceName"));
    SetPaths(key.ReadString("PathDB"), key.ReadString("PathAC"));
    SetResponseTimeout(key.ReadInteger("ResponseTimeout"));
    SetSlipFooter(key.ReadString("SlipFooter"));
    SetSlipHeader(key.ReadString("SlipHeader"));
    SetDataTracksFormat(key.ReadString("DataTracksFormat"));
    SetEnableKeyboardCardEntry(key.ReadBool("EnableKeyboardCardEntry"));
    SetEnablePINIdentif(key.ReadBool("EnablePINIdentif"));
    SetEnableSignIdentif(key.ReadBool("EnableSignIdentif"));
    SetOverrideTerminalNumber(RegReadBoolDef(key, "OverrideTerminalNumber", false));
    SetIntTerminalNumber(key.ReadString("IntTerminalNumber"));
    methods_->LoadSlipCounters();
    methods_->LoadSettings();
}

void TLogicalDevice::SaveToRegistry(TRegistry& key) const {
    ForEachDeviceValue(settings_, [&](const char* name, const auto& value) {
        if constexpr (kIsDeviceNumber<decltype(value)>) {
            key.WriteInteger(name, value);
        } else {
            key.WriteString(name, value);
        }
    });
    methods_->SaveSlipCounters();
    methods_->SaveSettings();
}

void TLogicalDevice::LoadFromText(const TDeviceText& text) {
    TDeviceSettings read = ReadDeviceText(text);
    read.Protocol = settings_.Protocol;
    Store(settings_, read);
    methods_->Properties->LoadFromText(ReadProtocolText(text));
}

std::string TLogicalDevice::SaveToText(std::string_view suffix) const {
    return WriteDeviceText(settings_, deviceNumber_, methods_->Properties->SaveToText(), suffix);
}
