// The settings text of the devices, as hosts read and write it: lines of NAME=VALUE, in the list's text each name
// followed by the device's index. Texts of several lines, the protocol's own settings among them, are folded into one
// value with a control character for each line break.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

// With the values of a new device.
struct TDeviceSettings {
    std::string DeviceName = "Без названия";
    int Protocol = 0;
    std::string PathDB = "C:\\Temp\\DB\\";
    std::string PathAC = "C:\\Temp\\";
    int ResponseTimeout = 300;
    std::string SlipFooter;
    std::string SlipHeader;
    std::string DataTracksFormat = "%^^?;?+?";
    bool EnableKeyboardCardEntry = false;
    bool EnablePINIdentif = true;
    bool EnableSignIdentif = true;
    bool OverrideTerminalNumber = false;
    std::string IntTerminalNumber = "1";

    bool operator==(const TDeviceSettings&) const = default;
};

// The values of a device, in the order of the settings text. The registry holds them under the same names.
void ForEachDeviceValue(auto& settings, auto visit) {
    visit("DeviceName", settings.DeviceName);
    visit("Protocol", settings.Protocol);
    visit("PathDB", settings.PathDB);
    visit("PathAC", settings.PathAC);
    visit("ResponseTimeout", settings.ResponseTimeout);
    visit("SlipFooter", settings.SlipFooter);
    visit("SlipHeader", settings.SlipHeader);
    visit("DataTracksFormat", settings.DataTracksFormat);
    visit("EnableKeyboardCardEntry", settings.EnableKeyboardCardEntry);
    visit("EnablePINIdentif", settings.EnablePINIdentif);
    visit("EnableSignIdentif", settings.EnableSignIdentif);
    visit("OverrideTerminalNumber", settings.OverrideTerminalNumber);
    visit("IntTerminalNumber", settings.IntTerminalNumber);
}

template <class Value>
constexpr bool kIsDeviceNumber = std::is_integral_v<std::remove_cvref_t<Value>>;

bool IsDeviceName(const std::string& name);
bool IsResponseTimeout(int seconds);
bool IsTracksFormat(const std::string& format);
// Throws EErrorDrvProperty for a path that is empty or the same as the other.
void CheckDevicePaths(const std::string& pathDB, const std::string& pathAC);

// Looks one of a device's keys up in a settings text.
using TDeviceText = std::function<std::optional<std::string>(std::string_view key)>;

// A settings text with an index: that of 99 devices has 1500 keys. Names match without regard to case.
class TSettingsText {
public:
    explicit TSettingsText(const std::string& text);

    TDeviceText WithSuffix(std::string suffix) const;

private:
    std::unordered_map<std::string, std::string> values_;
};

int NumberIn(const TDeviceText& text, std::string_view key, int fallback);

// A value that is missing or invalid takes that of a new device; paths that are the same throw as CheckDevicePaths.
TDeviceSettings ReadDeviceText(const TDeviceText& text);
// The protocol's own settings text.
std::string ReadProtocolText(const TDeviceText& text);
// `suffix` follows every key.
std::string WriteDeviceText(const TDeviceSettings& settings, int deviceNumber, std::string_view protocolText,
                            std::string_view suffix);
