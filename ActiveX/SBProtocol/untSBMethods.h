// The protocol "Сбербанк": card operations and the day close through the bank's library, whose cheque is the slip.
#pragma once

#include "ActiveX/SBProtocol/untSBTypes.h"
#include "ActiveX/SBProtocol/untSBdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TSBMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;
    // Never masked: hosts hand it on to the bonus programme, which looks for it in the card's identifier.
    std::string GetCardNumber() const override { return CardNumber; }
    int GetBonusProtocol() const override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardJournal& JournalLayout() const override { return kSaleRefundJournal; }
    const TCardTotals& TotalsLayout() const override { return kSaleRefundTotals; }
    void BeginSystemReport() override;
    void EndSystemReport() override;

private:
    bool TillReadsCard() const { return settings_.TypeCardReader == kTillReader; }
    void LocateLibrary();
    void TakeAnswer(const TSBAuthorization& answer);

    TSBProperties& settings_ = CreateProperties<TSBProperties>();
    TSBdll dll_;
    std::string chequeText_;
};
