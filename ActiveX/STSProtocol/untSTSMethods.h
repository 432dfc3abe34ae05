// The protocol "Системы Технологии Сопровождение": card sales and refunds through the centre's library, a slip of our
// own from its answer, and the day's journal sent to the centre as the system report.
#pragma once

#include "ActiveX/STSProtocol/untSTSTypes.h"
#include "ActiveX/STSProtocol/untSTSdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TSTSMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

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
    std::string ChooseCardType() const;
    void TakeAnswer(const TSTSAuthorization& answer);

    TSTSProperties& settings_ = CreateProperties<TSTSProperties>();
    TSTSdll dll_;
};
