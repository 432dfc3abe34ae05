// The protocol "РУКАРД Rucom": bank and loyalty cards through the Rucom terminal software, which reads the card and
// keeps the terminal's journal.
#pragma once

#include "ActiveX/RUCOMProtocol/untRUCOMTypes.h"
#include "ActiveX/RUCOMProtocol/untRUCOMdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TRUCOMMethods : public TMethodsAcquire {
public:
    explicit TRUCOMMethods(int deviceNumber);

    void SetOperationType(TOperationType type) override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    void PrepareProtocolForm(TfrmProtocolProp& form) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardTotals& TotalsLayout() const override { return kSaleRefundTotals; }
    void EndTotalsReport() override;
    void EndSystemReport() override;

private:
    // What the host's payments by other means leave for the card's bonus.
    double AccrualAmount() const;
    void TakeAnswer(const TRucomAnswer& answer);
    void AddTerminalJournal();

    TRucomProperties& settings_ = CreateProperties<TRucomProperties>();
    TRUCOMdll dll_;
    double balance_ = 0;
    double authorisedAmount_ = 0;
    // The terminal's message of the last operation, which is also the reason of a refusal.
    std::string message_;
};
