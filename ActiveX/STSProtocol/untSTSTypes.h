// The settings of the STS protocol.
#pragma once

#include <string>

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TSTSProperties final : public TCommonProperties {
public:
    TSTSProperties();

    TPINPadParams PINPadParams;
    // The payment systems offered to the operator, a line each: the centre's code, "|" and the name.
    std::string CardsTypes;
    int TypeCardReader{};

private:
    void Describe(TSettingsRows& rows) override;
};
