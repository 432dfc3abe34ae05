// The settings of the PTS protocol. Of the PIN pad's settings only the port and its speed are used: they are the
// terminal's line, and reach nothing but the terminal's library.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TPTSProperties final : public TCommonProperties {
public:
    TPTSProperties();

    int TypeCardReader{};
    int RefundTrans{};  // The transaction type of a refund: 4, or 9 for a cancellation.
    TPINPadParams PINPadParams;

private:
    void Describe(TSettingsRows& rows) override;
};
