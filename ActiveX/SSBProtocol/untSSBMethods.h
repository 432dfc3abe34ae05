// The protocol 'Сбербанк: программа "Спасибо от Сбербанка"': a Sberbank card as a bonus card, its balance, payment
// with points and their accrual. A negative Sum marks a return.
#pragma once

#include "ActiveX/SSBProtocol/untSSBTypes.h"
#include "ActiveX/SSBProtocol/untSSBdll.h"
#include "ActiveX/methods/untPcxMethods.h"

class TSSBMethods : public TPcxMethods {
public:
    using TPcxMethods::TPcxMethods;

    void SetOperationType(TOperationType type) override;
    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;

private:
    struct TTexts {
        std::string_view Wait;
        std::string_view SlipTitle;
    };

    bool IsReturn() const;
    TTexts Texts() const;
    TPcxResult ExchangeByType();
    std::string ReadCard();
    void EnterCard();
    TPcxResult AskBalance();
    TPcxResult SendCheque();
    void AddTransactionLines();

    TSSBProperties& settings_ = CreateProperties<TSSBProperties>();
    TSSBdll dll_{settings_};
    TSSBCard card_;
    // The negative sum of an accrual's return, from its first call to its second
    double accrualReturnSum_ = 0;
};
