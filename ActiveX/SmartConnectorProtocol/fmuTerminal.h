// The serial line of the payment terminal, which the connector opens.
#pragma once

#include "ActiveX/pinpad/fmuPINPadSC5000.h"

class TfrmTerminal final : public TfrmSC5000Line {
public:
    explicit TfrmTerminal(TPINPadSC5000Params& settings) : TfrmSC5000Line("Настройка терминала", settings) {}
};
