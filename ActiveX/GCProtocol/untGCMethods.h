// The protocol "Золотая корона": card payments, refunds and the bank day's close through the centre's program, whose
// cheque is the slip; the card journal and totals come from the host's records.
#pragma once

#include "ActiveX/GCProtocol/untGCTypes.h"
#include "ActiveX/GCProtocol/untGCdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TGCMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardJournal& JournalLayout() const override { return kCardJournalWithoutTerminal; }
    const TCardTotals& TotalsLayout() const override { return kCardTotalsWithoutTerminal; }
    void BeginSystemReport() override;
    void EndSystemReport() override;

private:
    void LocateProgram();

    TGCProperties& settings_ = CreateProperties<TGCProperties>();
    TGCdll dll_;
    std::string chequeText_;
};
