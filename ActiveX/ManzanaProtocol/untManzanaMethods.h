// The protocol "Manzana Loyalty": a bonus card's entry and balance, payment with its points, and the closed cheque
// that earns new ones.
#pragma once

#include <optional>

#include "ActiveX/ManzanaProtocol/untManzanaDataXchg.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "ActiveX/methods/untMethods.h"

class TManzanaMethods : public TMethods {
public:
    using TMethods::TMethods;

    void SetSum(double sum) override;
    void SetOperationType(TOperationType type) override;
    TCardFields CardFields() const override { return {.Account = true}; }
    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;

private:
    enum class TCardEntryKind { Reader, Keyboard };

    void ChooseEntryKind();
    void Perform();
    void EnterCard();
    void AskBalance();
    void PayWithPoints();
    void SendCheque(TManzanaCheque::TKind kind, double pointsNow = 0);
    TManzanaRequest Request() const;
    void TakeAnswer(const TManzanaAnswer& answer);

    TManzanaDataXchg dataXchg_{CreateProperties<TManzanaProperties>()};
    std::optional<TRegistryCounter> requestCounter_;
    std::optional<TRegistryValue> dateValue_;  // When the card was entered; every request carries it.
    TCardEntryKind cardEntryKind_ = TCardEntryKind::Reader;
    std::string serverMessage_;
    std::string balanceText_;
};
