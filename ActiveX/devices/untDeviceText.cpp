#include "ActiveX/devices/untDeviceText.h"

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untSettingsRows.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"

namespace {

constexpr char kProtocolLineMark = '\1';
constexpr char kSlipLineMark = '\2';

}  // namespace

bool IsDeviceName(const std::string& name) {
    return name.size() <= 255;
}

bool IsResponseTimeout(int seconds) {
    return seconds >= 1 && seconds <= 999;
}

bool IsTracksFormat(const std::string& format) {
    return format.size() == 8;
}

void CheckDevicePaths(const std::string& pathDB, const std::string& pathAC) {
    if (pathDB.empty()) throw EErrorDrvProperty(kResultBadPathDB);
    if (pathAC.empty()) throw EErrorDrvProperty(kResultBadPathAC);
    if (pathDB == pathAC) throw EErrorDrvProperty(kResultSamePaths);
}

TSettingsText::TSettingsText(const std::string& text) {
    for (const std::string& line : TStringList(text)) {
        const size_t sign = line.find('=');
        if (sign != line.npos) values_.emplace(AnsiUpperCase(line.substr(0, sign)), line.substr(sign + 1));
    }
}

TDeviceText TSettingsText::WithSuffix(std::string suffix) const {
    return [this, suffix](std::string_view key) -> std::optional<std::string> {
        const auto found = values_.find(AnsiUpperCase(key) + suffix);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    };
}

int NumberIn(const TDeviceText& text, std::string_view key, int fallback) {
    return TryStrToInt(text(key).value_or("")).value_or(fallback);
}

TDeviceSettings ReadDeviceText(const TDeviceText& text) {
    const TDeviceSettings defaults;
    TDeviceSettings read;
    ForEachDeviceValue(read, [&](const char* name, auto& value) {
        const auto given = text(name);
        if constexpr (kIsDeviceNumber<decltype(value)>) {
            value = TryStrToInt(given.value_or("")).value_or(value);
        } else if (given) {
            value = UnfoldLines(*given, kSlipLineMark);
        }
    });

    if (read.PathDB.empty()) read.PathDB = defaults.PathDB;
    if (read.PathAC.empty() || read.PathAC == read.PathDB) read.PathAC = defaults.PathAC;
    CheckDevicePaths(read.PathDB, read.PathAC);
    if (read.DeviceName.empty() || !IsDeviceName(read.DeviceName)) read.DeviceName = defaults.DeviceName;
    if (!IsResponseTimeout(read.ResponseTimeout)) read.ResponseTimeout = defaults.ResponseTimeout;
    if (!IsTracksFormat(read.DataTracksFormat)) read.DataTracksFormat = defaults.DataTracksFormat;
    return read;
}

std::string ReadProtocolText(const TDeviceText& text) {
    return UnfoldLines(text("ProtocolProps").value_or(""), kProtocolLineMark);
}

std::string WriteDeviceText(const TDeviceSettings& settings, int deviceNumber, std::string_view protocolText,
                            std::string_view suffix) {
    std::string text;
    const auto add = [&](const char* name, const auto& value) {
        if constexpr (kIsDeviceNumber<decltype(value)>) {
            text += Format("%s%s=%d\r\n", name, suffix, int{value});
        } else {
            text += Format("%s%s=%s\r\n", name, suffix, FoldLines(value, kSlipLineMark));
        }
    };
    add("DeviceNumber", deviceNumber);
    ForEachDeviceValue(settings, add);
    add("ProtocolProps", FoldLines(protocolText, kProtocolLineMark));
    return text;
}
