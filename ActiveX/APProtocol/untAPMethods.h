// The protocol "АбсолютПлат: Приём платежей": a service payment in one call, with a check of the number first for the
// services that ask for one.
#pragma once

#include <optional>

#include "ActiveX/APProtocol/untAPDataXchg.h"
#include "ActiveX/APProtocol/untAPTypes.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TAPMethods : public TMethodsServPayment {
public:
    using TMethodsServPayment::TMethodsServPayment;

    void PrepareOnLineAuthorization() override;
    void ApplySettings() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;

private:
    TAPRequest Request() const;
    void CheckNumber();
    void MakePayment();

    TAPProperties& settings_ = CreateProperties<TAPProperties>();
    std::optional<TRegistryCounter> agentTransId_;
    TPollClock clock_;
    TAPDataXchg dataXchg_{clock_};
    // The code of the last payment's answer.
    std::string status_;
};
