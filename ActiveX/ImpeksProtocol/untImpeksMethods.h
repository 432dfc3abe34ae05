// The protocol "ИМПЭКСБАНК": card payments, refunds and the cancellation of the last one through the bank's POSLink
// object, which opens the bank's day by itself and closes it with the system report.
#pragma once

#include "ActiveX/ImpeksProtocol/untImpeksdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TImpeksMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardJournal& JournalLayout() const override { return kSaleRefundJournal; }
    const TCardTotals& TotalsLayout() const override { return kSaleRefundTotals; }
    void EndSystemReport() override;

private:
    void AddDayTotals(const std::string& text);

    TImpeksdll dll_;
};
