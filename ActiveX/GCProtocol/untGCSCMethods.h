// The protocol "Золотая корона: Магазинные карты": the centre's discount, prepaid, gift and bonus cards through the
// same program as its bank cards. Each operation is coded for the kind of card, which the shop's settings and,
// where there is a choice, the operator pick.
#pragma once

#include "ActiveX/GCProtocol/untGCMethods.h"

class TGCSCMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void SetOperationType(TOperationType type) override;
    void PrepareOnLineAuthorization() override;
    // A card with a barcode comes in Barcode.
    TCardFields CardFields() const override { return {.Barcode = true}; }

protected:
    void CheckInputs() const override;
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardJournal& JournalLayout() const override;
    const TCardTotals& TotalsLayout() const override { return kCardTotalsWithoutTerminal; }

private:
    int ChooseCardType() const;
    TGCRequest Request() const;

    TGCSCProperties& settings_ = CreateProperties<TGCSCProperties>();
    TGCdll dll_;
    std::string chequeText_;
};
