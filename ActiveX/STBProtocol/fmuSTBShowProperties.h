// Rosbank's form is its PIN pad's, for the pad's are its only settings.
#pragma once

#include "ActiveX/STBProtocol/untSTBTypes.h"
#include "ActiveX/pinpad/fmuPINPadVeryFone1000.h"

class TfrmSTBShowProperties final : public TfrmPINPadVeryFone1000 {
public:
    explicit TfrmSTBShowProperties(TSTBProperties& settings) : TfrmPINPadVeryFone1000(settings.PINPadParams) {}
};
