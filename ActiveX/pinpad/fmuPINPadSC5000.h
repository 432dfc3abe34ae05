// The settings and test form of the VeriFone SC5000 PIN pad.
#pragma once

#include "ActiveX/pinpad/fmuPINPadCustom.h"
#include "ActiveX/pinpad/untPINPadSC5000Params.h"

class TfrmPINPadSC5000 final : public TfrmPINPadCustom {
public:
    explicit TfrmPINPadSC5000(TPINPadSC5000Params& settings);
};
