// The settings of the Rosbank protocol: those of its PIN pad alone.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TSTBProperties final : public TCommonProperties {
public:
    TSTBProperties();

    TPINPadParams PINPadParams;

private:
    void Describe(TSettingsRows& rows) override;
};
