// The settings of the PULSAR file protocol.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TPULSSAProperties final : public TCommonProperties {
public:
    TPULSSAProperties();

    std::string TerminalID;
    std::string MerchNumber;
    int MsgNumberECR{};
    bool EnableMAC{};      // The pad signs each request.
    int TypeCardReader{};  // kTillReader or kBankReader.
    TPINPadParams PINPadParams;

private:
    void Describe(TSettingsRows& rows) override;
};
