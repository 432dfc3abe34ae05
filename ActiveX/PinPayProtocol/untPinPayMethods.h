// The protocol "PinPay: Приём платежей". One operation is a dialogue in which the cashier adds any number of payments
// to the host's receipt; the host confirms each of them later. No operation answers 0: a dialogue ends with -5, and
// a confirmation with 1.
#pragma once

#include "ActiveX/PinPayProtocol/untPinPayConfirmation.h"
#include "ActiveX/PinPayProtocol/untPinPayContext.h"
#include "ActiveX/PinPayProtocol/untPinPayTypes.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TPinPayMethods : public TMethodsServPayment {
public:
    explicit TPinPayMethods(int deviceNumber);

    void SetOperationType(TOperationType type) override;
    void PrepareOnLineAuthorization() override;
    void ApplySettings() override;
    void ShowPropertiesProtocol() override;
    void ServiceMenu() override;
    void BeginReport() override;
    void AddToReport() override;
    void EndReport() override;

protected:
    void DoOnLineAuthorization() override;
    // Every slip reaches the host during the operation.
    void CreateSlip(int) override { Slip.Clear(); }

private:
    [[noreturn]] void RunPaymentDialogue();
    void CountTotalsRecord();
    void WriteTotalsLines();

    TPinPayProperties& settings_ = CreateProperties<TPinPayProperties>();
    TPinPayContext context_{*this, settings_};
    TPinPayConfirmation confirmation_{context_};
    struct {
        int Count = 0;
        double Sum = 0;
        double Commission = 0;
    } totals_;
};
