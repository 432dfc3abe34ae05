// The settings text of DeviceSettings and DevicesSettings, with the protocol's own settings nested in it and the PIN
// pad's nested in those. Whatever is read, written back and read again gives the same settings.
#include <memory>

#include "ActiveX/ABGProtocol/untABGTypes.h"
#include "ActiveX/ManzanaProtocol/untManzanaTypes.h"
#include "ActiveX/SBProtocol/untSBTypes.h"
#include "ActiveX/TSProtocol/untTSTypes.h"
#include "ActiveX/devices/untDeviceText.h"
#include "tests/fuzz/Fuzz.h"

namespace {

// The protocols whose settings build here; the rest have none of their own in this build.
std::unique_ptr<TCommonProperties> ProtocolSettings(int protocol) {
    switch (protocol) {
        case 0: return std::make_unique<TABGProperties>();
        case 3: return std::make_unique<TSBProperties>();
        case 25: return std::make_unique<TTSProperties>();
        case 35: return std::make_unique<TManzanaProperties>();
        default: return std::make_unique<TCommonProperties>();
    }
}

struct TDevice {
    TDeviceSettings Settings;
    std::string ProtocolText;
};

// As a device takes a text: its own values, then its protocol's.
TDevice Read(const TDeviceText& text) {
    TDevice device{.Settings = ReadDeviceText(text)};
    device.Settings.Protocol = NumberIn(text, "Protocol", 0);
    const auto settings = ProtocolSettings(device.Settings.Protocol);
    settings->LoadFromText(ReadProtocolText(text));
    device.ProtocolText = settings->SaveToText();
    return device;
}

void ExpectSame(const TDevice& first, const TDevice& second) {
    EXPECT(first.Settings == second.Settings);
    EXPECT(first.ProtocolText == second.ProtocolText);
}

}  // namespace

// A text with a count is taken as a list, as DevicesSettings takes it, and any other as DeviceSettings does.
FUZZ_TARGET(bytes) {
    const TSettingsText text{std::string(bytes)};
    if (!text.WithSuffix("")("Count")) {
        TDevice device;
        if (!Parses([&] { device = Read(text.WithSuffix("")); })) return;
        const std::string written = WriteDeviceText(device.Settings, 1, device.ProtocolText, "");
        ExpectSame(device, Read(TSettingsText(written).WithSuffix("")));
        return;
    }

    // Each name followed by the device's index. The list holds 99 devices at most.
    const int count = std::min(NumberIn(text.WithSuffix(""), "Count", 1), 99);
    std::vector<TDevice> devices;
    for (int index = 0; index < count; ++index) {
        if (!Parses([&] { devices.push_back(Read(text.WithSuffix(std::to_string(index)))); })) return;
    }
    std::string written = "Count=" + std::to_string(devices.size()) + "\r\n";
    for (size_t index = 0; index < devices.size(); ++index) {
        written += WriteDeviceText(devices[index].Settings, static_cast<int>(index) + 1, devices[index].ProtocolText,
                                   std::to_string(index));
    }
    const TSettingsText again(written);
    for (size_t index = 0; index < devices.size(); ++index) {
        ExpectSame(devices[index], Read(again.WithSuffix(std::to_string(index))));
    }
}
