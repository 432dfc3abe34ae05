// The loyalty programme "Все в плюсе": a card's balance, with the activation of one that is not active yet, a gift
// card's activation with a sum, a deposit, payment with points and their accrual, the return of points, and a card's
// restoring and linking, all through the programme's library. The host is asked through its events for what is missing.
#pragma once

#include "ActiveX/VVPProtocol/untVVPdll.h"
#include "ActiveX/methods/untHostEvents.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TVVPMethods final : public TMethodsAcquire {
public:
    explicit TVVPMethods(int deviceNumber);

    void SetSum(double sum) override;
    void SetOperationType(TOperationType type) override;
    TCardFields CardFields() const override { return {.Account = AccountHoldsCard()}; }
    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;

private:
    enum class TActivationKind { Simple = 0, ReferAFriend = 1 };

    // The operations that take their card in Account.
    bool AccountHoldsCard() const;
    TVVPCustomer Customer(const std::string& card) const;
    void Take(const TVVPReply& reply);
    void Run();
    void AskBalance();
    TActivationKind ChooseActivationKind() const;
    double RequestSummDialog() const;
    void Pay(bool spend);
    void ReturnPoints();
    bool ExtractPaymentsSum() const;
    std::string OperationLog(std::string_view name) const;

    TVVPdll dll_;
    THostEvents events_{*this};
    // The card of the last balance, payment or accrual, which a return of points goes by.
    std::string IntCard;
    std::string receipt_;
    int result_ = 0;
};
