// The payments of one dialogue. Each is created on the gateway from a template and added to the host's receipt; the
// money moves only when the host confirms it.
#pragma once

#include <optional>

#include "ActiveX/PinPayProtocol/untPinPayContext.h"
#include "ActiveX/PinPayProtocol/untPinPayServicePayID.h"

class TPinPayPayments {
public:
    // For a payment from change, the methods object's Sum is the change.
    explicit TPinPayPayments(TPinPayContext& context);

    // What is still to be spent; nothing for a dialogue that is not limited to the change.
    std::optional<double> ChangeLeft() const { return changeLeft_; }
    // Whether CreatePayment would refuse the template at once.
    bool Refuses(const IPaymentTemplate& source) const;
    // Tells the cashier when it cannot be done.
    void CreatePayment(const IPaymentTemplate& source);

private:
    std::string ObstacleToChange(const IPaymentTemplate& source) const;
    std::optional<double> ChooseSum(const IPaymentTemplate& source, const TProviderRec& provider) const;
    std::optional<TChequePaymentInfo> CreateOnGateway(const IPaymentTemplate& source);
    double CalcCommission(const IPaymentTemplate& source, const PaymentRequest& request);
    void PrintPayment(const TChequePaymentInfo& payment, std::string_view warning = {});
    void Register(const TChequePaymentInfo& payment);

    TPinPayContext& context_;
    std::optional<double> changeLeft_;
};
