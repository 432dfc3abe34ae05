// The port settings of a VeriFone SC5000 PIN pad, which a protocol nests in its own.
#pragma once

#include "ActiveX/base/untSettingsRows.h"

class TCommDeviceBase;

class TPINPadSC5000Params final : public TSettings {
public:
    TPINPadSC5000Params() { SetDefaults(); }

    int PortNumber{};
    // Indexes into the tables of CUSerialParams.h.
    int PortSpeed{};
    int PortParity{};
    int PortDataBits{};
    int PortStopBits{};

    void ApplyTo(TCommDeviceBase& port) const;

private:
    void Describe(TSettingsRows& rows) override;
};
