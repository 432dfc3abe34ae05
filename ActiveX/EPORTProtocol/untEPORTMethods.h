// The protocol "e-port: Приём платежей": a top-up of an operator's account in one call, carried through the service by
// TEPORTExchange.
#pragma once

#include <optional>

#include "ActiveX/EPORTProtocol/untEPORTExchange.h"
#include "ActiveX/EPORTProtocol/untEPORTTypes.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TEPORTMethods : public TMethodsServPayment {
public:
    using TMethodsServPayment::TMethodsServPayment;

    void SetAccount(const std::string& account) override;
    void PrepareOnLineAuthorization() override;
    void ApplySettings() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;

private:
    std::string MakeRequestId() const;

    TEPORTProperties& settings_ = CreateProperties<TEPORTProperties>();
    std::optional<TRegistryCounter> transNum_;
    TPollClock clock_;
    TEPORTExchange exchange_{clock_};
};
