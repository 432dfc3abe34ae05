// The client of the Manzana Loyalty SOAP service: its two requests and their answers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ActiveX/ManzanaProtocol/untManzanaTypes.h"
#include "ActiveX/exchange/untXml.h"
#include "ActiveX/methods/untChequeData.h"

// What both requests carry.
struct TManzanaRequest {
    int RequestID = 0;
    std::string DateTime;
    std::string POS;
    std::string CardNumber;
    std::uint32_t TimeoutMs = 0;
};

struct TManzanaCheque {
    // A soft cheque pays with points; the other two report a closed one.
    enum class TKind { Soft, FiscalSale, FiscalReturn };

    TKind Kind = TKind::Soft;
    int Number = 0;
    double Summ = 0;
    double SummDiscounted = 0;
    double PaidByBonus = 0;
    std::vector<TWareLine> Wares;
};

struct TManzanaAnswer {
    std::string ReturnCode;
    std::string Message;
    int TransactionID = 0;
    double ChargedBonus = 0;
    std::string Balance;
    // Why no more than the code and the message could be read; the reason may be empty.
    std::optional<std::string> Undecodable;
};

inline constexpr char kManzanaSuccess[] = "0";

// An empty answer throws EErrorDrv; failures of HTTP, XML and the wares' numbers pass as they are.
class TManzanaDataXchg {
public:
    explicit TManzanaDataXchg(const TManzanaProperties& settings) : settings_(settings) {}

    TManzanaAnswer ProcessCheque(const TManzanaRequest& request, const TManzanaCheque& cheque) const;
    TManzanaAnswer GetBalance(const TManzanaRequest& request) const;

private:
    // Adds what follows the elements with which both requests begin.
    using TFill = std::function<void(TXmlElement&)>;

    // Returns the SOAP body of the answer.
    TXmlNode ProcessRequest(std::string_view name, const TManzanaRequest& request, const TFill& fill) const;
    void AddCustomer(TXmlElement& message, const TManzanaRequest& request) const;
    std::string Namespace() const;
    std::string PostRequest(const std::string& request, std::uint32_t timeoutMs) const;

    const TManzanaProperties& settings_;
};
