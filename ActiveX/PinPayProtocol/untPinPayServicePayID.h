// A payment that has been created on the gateway. The host keeps it with the ware, as its ServicePayID, and hands it
// back for the confirmation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/PinPayProtocol/PayGateClientLib.h"

struct TChequePaymentInfo {
    TAuthType AuthType;
    std::string AuthCode;  // The customer's identifier: for a card, its whole track.
    std::string PaymentID;
    std::string ServiceName;
    double PaidSum;  // What the provider gets.
    double PaidCommission;
    std::string Details;     // Lines of a name, kValueMark and a value.
    std::string PrintLines;  // The provider's PrintProperties.
    std::string AccountFieldName;
    std::string AccountValue;

    double Total() const { return PaidSum + PaidCommission; }
    std::string ServicePayID() const;
    // The same for the log.
    std::string MaskedServicePayID() const;
};

// Nothing when fields are missing. Throws for a sum that is not one.
std::optional<TChequePaymentInfo> ParseServicePayID(std::string_view id);
