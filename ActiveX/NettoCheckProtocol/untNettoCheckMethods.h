// The protocol "НЕТТО ЧЕК: Приём платежей": the payment at the till of a receipt that a kiosk printed. The kiosk leaves
// the receipt as an INI file in PathAC; the first call reads it, the second has the cashier confirm it with the
// customer and marks it paid with a file of its own.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/NettoCheckProtocol/untNettoCheckTypes.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TNettoCheckMethods : public TMethodsServPayment {
public:
    using TMethodsServPayment::TMethodsServPayment;

    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;
    void SetBarcode(const std::string& barcode) override;
    void ClearAuthState() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;

private:
    void ReadReceipt();
    void MarkPaid();
    std::string ReceiptFile(const char* extension) const { return PathAC + number_ + extension; }

    TNettoCheckProperties& settings_ = CreateProperties<TNettoCheckProperties>();
    // A copy: a settings write replaces the list between the barcode and the payment.
    std::optional<TOperatorProperties> operator_;
    std::string number_;
    // The receipt's amounts as the first call read them; the host may write Sum before the second.
    double paid_ = 0;
    double credited_ = 0;
    double commission_ = 0;
};
