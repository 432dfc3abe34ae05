#include "ActiveX/pinpad/untPINPadSC5000Params.h"

#include "common/comm/CUCommDevice.h"
#include "common/comm/CUSerialParams.h"

void TPINPadSC5000Params::ApplyTo(TCommDeviceBase& port) const {
    port.SetPortNumber(PortNumber);
    port.SetBaudIndex(PortSpeed);
    port.SetParityIndex(PortParity);
    port.SetStopBitsIndex(PortStopBits);
    port.SetDataBitsIndex(PortDataBits);
}

void TPINPadSC5000Params::Describe(TSettingsRows& rows) {
    const auto row = [&](const std::string& name, int& field, int defaultValue) {
        rows.Number(name, field, defaultValue).RegistryName("PINKeybSC5000" + name).Strict();
    };
    row("PortNumber", PortNumber, 1);
    row("PortSpeed", PortSpeed, kBaudIndex9600);
    row("PortStopBits", PortStopBits, 0);
    row("PortDataBits", PortDataBits, kDataBitsIndex8);
    row("PortParity", PortParity, 0);
}
