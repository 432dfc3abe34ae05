// The settings and test form of the VeriFone 1000 PIN pad.
#pragma once

#include "ActiveX/pinpad/fmuPINPadCustom.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TfrmPINPadVeryFone1000 : public TfrmPINPadCustom {
public:
    explicit TfrmPINPadVeryFone1000(TPINPadParams& settings);
};
