// The settings of the CyberPlat protocol.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"

class TCyberPlatProperties final : public TOperatorsProperties {
public:
    TCyberPlatProperties();

    bool SecondResponse{};  // After a failed step, ask the gateway what became of the payment.
    std::string TerminalID;
    int StatusTimeout{};  // Seconds.
    std::string DealerCode;
    std::string OperatorCode;  // Of the cashier, not of a service provider.
    std::string SecretKeyPass;
    int PublicKeySerial{};
    std::string URL;  // Ends with a slash.

private:
    void Describe(TSettingsRows& rows) override;
};
