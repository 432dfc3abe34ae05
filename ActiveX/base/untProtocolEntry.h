// One row of the catalogue of payment systems.
#pragma once

#include <memory>
#include <string_view>

class TCommonProperties;
class TfrmProtocolProp;
class TMethods;

// Which of a device's own settings a protocol uses; the settings page disables the rest.
enum TProtocolUses : unsigned {
    kUsesPaths = 1,
    kUsesTracksFormat = 2,
    kUsesTimeout = 4,
    kUsesIdentification = 8,
    kUsesKeyboardEntry = 16,
    kUsesOperators = 32,
};

// Whose terminal number counts: the host's TerminalNumber or the device's IntTerminalNumber.
enum class TTerminalNumberMode { Host, Device, DeviceWhenOverridden };

struct TProtocolEntry {
    std::string_view Name;
    int ProtocolID;
    unsigned Uses;
    TTerminalNumberMode TerminalNumberMode;
    // None for a protocol that this library does not speak.
    std::unique_ptr<TMethods> (*MethodsClass)(int deviceNumber) = nullptr;
    // None for a protocol without a settings form.
    std::unique_ptr<TfrmProtocolProp> (*FormClass)(TCommonProperties& settings) = nullptr;
};
