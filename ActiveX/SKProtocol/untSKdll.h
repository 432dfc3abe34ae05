// What the CFT loyalty centre is reached through: the PCX client alone. Cards come from the host as text, a bonus
// card's or a gift card's track or barcode, which is what the centre knows them by. No exchange throws for a refusal
// of the centre.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/SKProtocol/untSKTypes.h"
#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untPcxdll.h"

struct TSKCardInfo {
    TPcxResult Result;
    double Balance = 0;
    bool Active = false;
    std::string OperatorMessage;
    std::string ChequeMessage;
};

// A bonus payment or an accrual. The amount keeps its sign: a negative one goes to the centre as it is.
struct TSKCheque {
    TOperationType OperationType;
    double Amount;
    std::string WaresData;
    std::string PaymentsData;
    int ReceiptNumber;
};

struct TSKGiftAnswer {
    TPcxResult Result;
    // What the card holds once it is active, when the centre says.
    std::optional<double> Prepaid;
    std::string ChequeMessage;
};

class TSKdll final : public TPcxdll {
public:
    explicit TSKdll(const TSKProperties& settings) : TPcxdll(settings) {}

    TSKCardInfo GetCardInfo(const TPcxCard& card);
    TPcxChequeAnswer Execute(const TPcxCard& card, const TSKCheque& cheque);
    TSKGiftAnswer Activate(const TPcxCard& card, double amount);
    TSKGiftAnswer AuthGift(const TPcxCard& card, double amount);

private:
    TPcxCheque ChequeForCentre(const TSKCheque& cheque) const;
    TPcxCheque GiftCheque(const TPcxCard& card, std::string_view operation, double amount);
};
