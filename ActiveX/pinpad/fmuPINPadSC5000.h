// The settings and test form of the VeriFone SC5000 PIN pad.
#pragma once

#include "ActiveX/pinpad/fmuPINPadCustom.h"
#include "ActiveX/pinpad/untPINPadSC5000Params.h"

// The pad's serial line, which a payment terminal on the same kind of line shares.
class TfrmSC5000Line : public TfrmPINPadCustom {
protected:
    TfrmSC5000Line(std::string_view caption, TPINPadSC5000Params& settings);
};

class TfrmPINPadSC5000 final : public TfrmSC5000Line {
public:
    explicit TfrmPINPadSC5000(TPINPadSC5000Params& settings);
};
