// The settings of the Expobank protocol.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TEXPOProperties final : public TCommonProperties {
public:
    TEXPOProperties();

    std::string MSS;  // The code of the trade point, for the slip.
    TPINPadParams PINPadParams;

private:
    void Describe(TSettingsRows& rows) override;
};
