// The protocol "Банк Русский Стандарт": the bank's prepaid gift cards, sold in two steps around the host's own sale.
// Operation 9 asks the gateway about the scanned card and registers its value and the agent's reward with the host
// as wares; once the customer has paid, operation 19 activates the card, and operation 20 ends the confirmations.
// Every accepted operation ends with 1, and the slips reach the host only through its PrintSlip event.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ActiveX/RusStandartProtocol/untRusStandartDataXchg.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "ActiveX/methods/untHostEvents.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TRusStandartMethods : public TMethodsServPayment {
public:
    explicit TRusStandartMethods(int deviceNumber);

    void SetOperationType(TOperationType type) override;
    TCardFields CardFields() const override { return {.Barcode = true}; }
    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    // With 0, the slip of the operation; otherwise none.
    void CreateSlip(int resultCode) override;

private:
    void SellCard();
    void ActivateCard();
    [[noreturn]] static void EndOperation();
    std::uint32_t TimeoutMs() const { return static_cast<std::uint32_t>(ResponseTimeout) * 1000; }
    static void RaiseGatewayError(const TRusStandartVerdict& error);
    bool RegisterWare(const std::string& name, const std::string& id, double price, const std::string& payId) const;
    void FillSlip(TSlip& slip, const std::string& barcode, const std::string& cardNumber) const;
    // Has the host print the slip of the operation, which the log shows with the card's number hidden.
    void PrintSlip();
    // The first outcome of a ServicePayID's activation; nothing when it has not been tried.
    std::optional<int> JournalledResult(const std::string& payId) const;

    TRusStandartProperties& settings_ = CreateProperties<TRusStandartProperties>();
    TRusStandartDataXchg dataXchg_;
    THostEvents host_{*this};
    std::optional<TRegistryCounter> agentTransId_;
    // Each activation that was tried, with its result; none is sent to the gateway twice.
    std::vector<std::pair<std::string, int>> journal_;
    // "Пополняемой " for a top-up card, in the messages, the wares' names and the slips.
    std::string cardWord_;
};
