// The base of the protocols that take payments to service providers. Their system report closes the shift, and their
// settings are a TOperatorsProperties.
#pragma once

#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untMethods.h"
#include "ActiveX/methods/untTwoStagePayment.h"

class TMethodsServPayment : public TMethods {
public:
    using TMethods::TMethods;

    void SetOperationType(TOperationType type) override;
    void ShowPropertiesOperators() override;
    void BeginReport() override;
    void AddToReport() override;
    void EndReport() override;

    // Clears the answer fields that only card and loyalty systems fill.
    void ClearCardFields();

protected:
    virtual void EndOfShift() {}

    // A protocol's PrepareOnLineAuthorization is these two, with its own checks and SelectOperator between them.
    void BeginPreparation();
    void EndPreparation(const TOperatorProperties& chosen);
    // A copy, so a settings write does not touch a payment that is under way.
    const TOperatorProperties& ChosenOperator() const { return payment_.Operator(); }

    // Splits the host's Sum into Sum and Commission by the operator's rule. The second call of a payment gets the
    // amounts of the first, whatever the host has written since.
    void ApplyCommission(bool roundIncluded = false);

    // A payment in two calls is checked by the first and made by the second.
    bool IsCheckStage() const { return AuthState == TAuthState::Prepared; }
    // After a call's slip: on to the second call, or to the end.
    void EndStage();

    // For a client that serves a folder: until it has taken the request, in steps of a tenth of a second, and then
    // for its answer, ResponseTimeout seconds.
    void WaitForClient(const TFolderConversation& client, int takeTimeoutMs) const;

private:
    TTwoStagePayment payment_;
};
