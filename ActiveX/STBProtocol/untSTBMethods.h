// The protocol "РОСБАНК": payments, refunds and voids through the bank's program stbam.exe, with the PIN from our
// VeriFone 1000 pad and the bank's cheque as the slip, and the bank's shift close as the system report.
#pragma once

#include <optional>

#include "ActiveX/STBProtocol/untSTBTypes.h"
#include "ActiveX/STBProtocol/untSTBdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TSTBMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void SetECRReceiptNumber(int number) override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardJournal& JournalLayout() const override { return kCardJournalWithoutTerminal; }
    const TCardTotals& TotalsLayout() const override { return kCardTotalsWithoutTerminal; }
    void BeginSystemReport() override;
    void AddToSystemReport() override;
    void EndSystemReport() override;

private:
    TSTBdll Exchange();
    void TakeCheque();

    TSTBProperties& settings_ = CreateProperties<TSTBProperties>();
    // Lives with the device: a program left running after a time-out stops the next operation until it ends.
    TCentreProgram program_ = STBProgram();
    std::string chequeText_;
    std::optional<TDateTime> closeDate_;
};
