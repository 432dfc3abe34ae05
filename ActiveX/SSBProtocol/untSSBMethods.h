// The protocol 'Сбербанк: программа "Спасибо от Сбербанка"': a Sberbank card as a bonus card, its balance, payment
// with points and their accrual. A negative Sum marks a return.
#pragma once

#include "ActiveX/SSBProtocol/untSSBTypes.h"
#include "ActiveX/SSBProtocol/untSSBdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TSSBMethods : public TMethodsAcquire {
public:
    explicit TSSBMethods(int deviceNumber);

    void SetSum(double sum) override;
    void SetOperationType(TOperationType type) override;
    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    // The card stays for the operations that follow its entry.
    void ClearBonusCard() override {}

private:
    struct TTexts {
        std::string_view Wait;
        std::string_view SlipTitle;
    };

    bool IsReturn() const;
    TTexts Texts() const;
    TPcxResult Exchange();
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
    // From the centre's last answer
    std::string operatorMessage_;
    std::string chequeMessage_;
    std::string pcxTerminal_;
};
