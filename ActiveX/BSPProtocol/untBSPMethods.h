// The protocol "Банк Санкт-Петербург": payments, refunds, cancellations and balances through the bank's library,
// whose slip text is the slip, and the bank-day close as the system report.
#pragma once

#include "ActiveX/BSPProtocol/untBSPTypes.h"
#include "ActiveX/BSPProtocol/untBSPdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TBSPMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void SetOperationType(TOperationType type) override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardJournal& JournalLayout() const override { return kSaleRefundJournal; }
    const TCardTotals& TotalsLayout() const override { return kSaleRefundTotals; }
    void BeginSystemReport() override;
    void EndSystemReport() override;

private:
    // Any reader but the till's is the terminal's.
    bool TillReadsCard() const { return settings_.TypeCardReader == kTillReader; }

    TBSPProperties& settings_ = CreateProperties<TBSPProperties>();
    TBSPdll dll_;
    std::string printText_;
};
