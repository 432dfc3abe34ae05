// The kinds of operation, transaction, authorization and report. Hosts know them by these numbers.
#pragma once

#include <string>

enum class TOperationType {
    Payment = 0,
    Refund = 1,
    CancelPayment = 2,
    CancelRefund = 3,
    ActivateWithoutSum = 4,
    ActivateWithSum = 5,
    AddBonus = 6,
    Prepayment = 7,
    Balance = 8,
    ServicePayment = 9,
    DiscountRequest = 10,
    BonusCardEntry = 11,
    BonusCardBalance = 12,
    BonusPayment = 13,
    BonusAccrual = 14,
    CancelBonusPayment = 15,
    BonusRefund = 16,
    CancelBonusRefund = 17,
    ServicePaymentFromChange = 18,
    ConfirmServicePayment = 19,
    EndConfirmation = 20,
    RestoreCard = 21,
    LinkCard = 22,
};

// The two card operations that undo an earlier one.
constexpr bool IsCardCancellation(TOperationType type) {
    return type == TOperationType::CancelPayment || type == TOperationType::CancelRefund;
}

// Empty for a number that names no operation.
std::string OperationTypeName(TOperationType type);

// What an operation is to the outside system. A protocol may store codes of its own too.
enum class TTransType {
    Sale = 0,
    TopUp = 2,
    BonusAccrual = 3,
    Refund = 4,
    Void = 9,
    SaleReversal = 10,
    RefundReversal = 11,
    Balance = 12,
    ServicePayment = 13,
    ServicePaymentConfirmation = 14,
    // The operation codes of a terminal's packets, which some protocols keep as the transaction type.
    PacketSale = 0x80,
    PacketRefund = 0x82,
    PacketVoid = 0xE0,
};

// How the card is entered and how its holder is identified. A host may store any other number too.
enum class TAuthorizationType {
    ReaderSignature = 0,
    KeyboardSignature = 1,
    ReaderPIN = 2,
    KeyboardPIN = 3,
    // The terminal reads the card itself, so the frame takes no card data from the host.
    Terminal = 4,
};

constexpr bool IsReaderEntry(TAuthorizationType type) {
    return type == TAuthorizationType::ReaderSignature || type == TAuthorizationType::ReaderPIN;
}

constexpr bool IsKeyboardEntry(TAuthorizationType type) {
    return type == TAuthorizationType::KeyboardSignature || type == TAuthorizationType::KeyboardPIN;
}

constexpr bool IsPINIdentification(TAuthorizationType type) {
    return type == TAuthorizationType::ReaderPIN || type == TAuthorizationType::KeyboardPIN;
}

// Whose reader takes the card, for the protocols that have the choice. Their settings may hold any other number too.
enum { kTillReader = 0, kBankReader = 1 };

// For most protocols the system report closes the shift or the bank day.
enum class TReportType { System = 0, Journal = 1, Totals = 2 };
