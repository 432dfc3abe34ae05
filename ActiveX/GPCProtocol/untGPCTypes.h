// The settings of the Gazprombank file protocol: only its PIN pad's, of which it uses the port, the card rules and
// the working key.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TGPCProperties final : public TCommonProperties {
public:
    TGPCProperties();

    TPINPadParams PINPadParams;

private:
    void Describe(TSettingsRows& rows) override;
};
