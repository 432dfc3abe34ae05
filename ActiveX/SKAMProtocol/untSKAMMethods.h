// The protocol of Alfa-Bank's SoftCase SKAM software: card payments, refunds and cancellations, with the card read by
// the bank's terminal and the answer polled for.
#pragma once

#include "ActiveX/SKAMProtocol/untSKAMdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TSKAMMethods : public TMethodsAcquire {
public:
    explicit TSKAMMethods(int deviceNumber);

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardJournal& JournalLayout() const override { return kSaleRefundJournal; }
    const TCardTotals& TotalsLayout() const override { return kSaleRefundTotals; }

private:
    void TakeAnswer(const TSKAMAnswer& answer);

    TSKAMdll dll_;
    // The answer's text, or why there was none.
    std::string answerText_;
    // The software answered the last operation.
    bool exchanged_ = false;
};
