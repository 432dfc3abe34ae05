// One operation through the connector software of INPAS SMARTSALE: a request packet and a response packet, both
// reached by the names of their properties, and the connector, reached by the numbers of its own methods.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/SmartConnectorProtocol/untSmartConnectorBalance.h"
#include "ActiveX/SmartConnectorProtocol/untSmartConnectorTypes.h"

// The connector's operation codes.
enum class TSmartSaleOperation {
    None = 0,
    Sale = 1,
    Cancel = 4,
    Balance = 13,
    Refund = 29,
    Reconciliation = 59,
};

struct TSmartSaleRequest {
    std::string Amount;  // Kopecks as digits; sent with sales, refunds and cancellations.
    TSmartSaleOperation Operation = TSmartSaleOperation::Sale;
    int TimeoutSeconds = 0;
    std::string Currency;
    // Of the operation that a refund or cancellation refers to.
    std::string ReferenceNumber;
    std::string AuthorizationCode;
    // What a cancellation undoes: a sale or a refund.
    TSmartSaleOperation Original = TSmartSaleOperation::None;
};

// What only an approval brings.
struct TSmartSaleApproval {
    std::string TransDate;
    std::string TransTime;
    std::string CardNumber;
    std::string ReferenceNumber;
    std::string HostResponseCode;
    std::string TerminalID;
    std::string AuthorizationCode;
    int TrxID = 0;
    std::string MerchantID;
    bool Signature = false;  // The holder signs; otherwise the PIN was entered.
    SmartSaleBalanceInfo Balance;
};

struct TSmartSaleAnswer {
    int Status = 0;
    std::string StatusCode;  // The status as the connector writes it.
    std::string StatusText;  // Empty for a status that has no text.
    std::string TextResponse;
    std::string ReceiptData;                     // A tag string.
    std::optional<TSmartSaleApproval> Approval;  // For status 1 alone.
};

inline constexpr int kSmartSaleApproved = 1;

// Any failure of the connector or of its packets is thrown as the COM error that it gave.
TSmartSaleAnswer SmartSaleExchange(const TSmartConnectorProperties& settings, const TSmartSaleRequest& request);
