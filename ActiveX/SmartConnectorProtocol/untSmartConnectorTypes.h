// The settings of the protocol "INPAS SMARTSALE".
#pragma once

#include <string>

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadSC5000Params.h"

// What the slip is made of.
enum TSmartSaleSlipText {
    kSlipDriverAndCentre = 0,  // our lines and every field of the centre's receipt
    kSlipCentreFields = 1,     // the centre's fields alone
    kSlipCentreCopies = 2,     // the centre's receipt copies alone
    kSlipDriver = 3,           // our lines alone
};

class TSmartConnectorProperties final : public TCommonProperties {
public:
    TSmartConnectorProperties();

    std::string TerminalID;  // Sent with every request.
    int TypeAddText{};       // A TSmartSaleSlipText.
    bool PrintErrorSlips{};  // A declined operation gets its slip too.
    // The payment terminal's serial line, which the connector opens itself.
    TPINPadSC5000Params PINPadProps;

private:
    void Describe(TSettingsRows& rows) override;
};
