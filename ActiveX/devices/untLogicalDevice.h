// One configured payment system: the settings that every protocol shares, and the methods object of its protocol.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ActiveX/devices/untDeviceText.h"
#include "ActiveX/methods/untMethods.h"

class TLogicalDevice {
public:
    // With the default settings, not applied yet. `events` is the device list's reference to the host's sink.
    TLogicalDevice(int deviceNumber, int protocol, const TComPtr<IRemitraEvents>& events);

    int DeviceNumber() const { return deviceNumber_; }
    unsigned CurrentDeviceID() const { return currentDeviceId_; }
    const TDeviceSettings& Settings() const { return settings_; }
    TMethods& Methods() const { return *methods_; }
    // For a caller that must keep the object though the device drops it.
    std::shared_ptr<TMethods> HoldMethods() const { return methods_; }

    // A setter that fails changes nothing. The methods object gets each value at once, and applies the settings again
    // at its next preparation.
    void SetProtocol(int id);
    void SetDeviceName(const std::string& name);
    void SetPathDB(const std::string& path) { SetPaths(path, settings_.PathAC); }
    void SetPathAC(const std::string& path) { SetPaths(settings_.PathDB, path); }
    void SetResponseTimeout(int seconds);
    void SetSlipFooter(const std::string& text) { Store(settings_.SlipFooter, text); }
    void SetSlipHeader(const std::string& text) { Store(settings_.SlipHeader, text); }
    void SetDataTracksFormat(const std::string& format);
    void SetEnableKeyboardCardEntry(bool enable) { Store(settings_.EnableKeyboardCardEntry, enable); }
    void SetEnablePINIdentif(bool enable) { Store(settings_.EnablePINIdentif, enable); }
    void SetEnableSignIdentif(bool enable) { Store(settings_.EnableSignIdentif, enable); }
    void SetOverrideTerminalNumber(bool enable) { Store(settings_.OverrideTerminalNumber, enable); }
    void SetIntTerminalNumber(const std::string& number) { Store(settings_.IntTerminalNumber, number); }

    // What the registry holds under the old number moves to the new one. The caller sees to it that it is free.
    void SetDeviceNumber(int number);
    // For a listed host, switches the methods object to the registry key of that number. Either way it applies the
    // settings.
    void SetCurrentDeviceID(unsigned id);
    void ApplySettings();

    // `key` is the device's own. Any value that is missing or invalid fails the load.
    void LoadFromRegistry(const TRegistry& key);
    void SaveToRegistry(TRegistry& key) const;

    // Everything but the number and the protocol. A value that is missing or invalid takes that of a new device.
    void LoadFromText(const TDeviceText& text);
    // `suffix` follows every key.
    std::string SaveToText(std::string_view suffix) const;

private:
    void SetPaths(const std::string& pathDB, const std::string& pathAC);
    void SwitchSettingsKey(unsigned id);
    void CopyToMethods();

    template <class Value>
    void Store(Value& field, const Value& value) {
        field = value;
        CopyToMethods();
    }

    int deviceNumber_;
    unsigned currentDeviceId_;
    TDeviceSettings settings_;
    const TComPtr<IRemitraEvents>& events_;
    std::shared_ptr<TMethods> methods_;
};
