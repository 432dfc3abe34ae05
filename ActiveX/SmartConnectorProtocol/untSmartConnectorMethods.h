// The protocol "INPAS SMARTSALE": sales, refunds, cancellations, balances and the reconciliation, each one exchange
// with the processing software's connector. The slip is made of our lines, of the receipt that the software returns,
// or of both, as the settings say.
#pragma once

#include <string>

#include "ActiveX/SmartConnectorProtocol/untSmartConnectorBalance.h"
#include "ActiveX/SmartConnectorProtocol/untSmartConnectorTypes.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TSmartConnectorMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void SetOperationType(TOperationType type) override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardJournal& JournalLayout() const override;
    const TCardTotals& TotalsLayout() const override;
    void EndSystemReport() override;

private:
    bool DriverLines() const;
    void AddHeadLines();
    void AddTailLines(int resultCode);
    void AddReceiptCopies();
    void AddReceiptFields();
    void ReconciliationSlip(bool success);

    TSmartConnectorProperties& settings_ = CreateProperties<TSmartConnectorProperties>();
    // Of the last operation.
    std::string textResponse_;
    std::string hostResponseCode_;
    std::string receiptData_;
    bool signature_ = false;
    SmartSaleBalanceInfo balance_;
};
