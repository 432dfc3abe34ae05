// The protocol "ГПЛС: Приём платежей": a service payment in one call, to an operator of the list that the server's
// configuration gives. The configuration is asked for whenever the settings are applied, for an empty list, after a
// payment whose answer names a new version of it, and at the end of the shift.
#pragma once

#include <optional>

#include "ActiveX/GPLSProtocol/untGPLSDataXchg.h"
#include "ActiveX/GPLSProtocol/untGPLSTypes.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TGPLSMethods : public TMethodsServPayment {
public:
    using TMethodsServPayment::TMethodsServPayment;

    void PrepareOnLineAuthorization() override;
    void ApplySettings() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    void EndOfShift() override;

private:
    // The settings' part that asks the server nothing.
    void ApplyStoredValues();
    TGPLSLogin Login() const;
    void RefreshConfiguration();
    // After the payment's answer, whose outcome it must not change.
    void FollowConfiguration(const std::string& version);

    TGPLSProperties& settings_ = CreateProperties<TGPLSProperties>();
    TGPLSDataXchg dataXchg_;
    std::optional<TRegistryCounter> transNum_;
    std::optional<TRegistryValue> configHash_;
    // The state of the last payment, as the server gave it.
    std::string status_;
};
