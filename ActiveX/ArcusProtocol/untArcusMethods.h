// The protocol "Арком Arcus II": the terminal's library carries out payments, refunds and cancellations, and the
// shift close and the terminal's journal by codes from the settings; its cheq.out is the slip.
#pragma once

#include "ActiveX/ArcusProtocol/untArcusTypes.h"
#include "ActiveX/ArcusProtocol/untArcusdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TArcusMethods : public TMethodsAcquire {
public:
    explicit TArcusMethods(int deviceNumber);

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardTotals& TotalsLayout() const override { return kSaleRefundTotals; }
    void BeginSystemReport() override;
    void EndSystemReport() override;
    void BeginJournalReport() override;
    void EndJournalReport() override;

private:
    void LocateLibrary();
    void RunServiceOperation(int code);

    TArcusProperties& settings_ = CreateProperties<TArcusProperties>();
    TArcusdll dll_;
    std::string printText_;
};
