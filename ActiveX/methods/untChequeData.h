// What a host tells a loyalty system about the cheque: its wares, its payments and the customer's bonus card.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The fields of a line, counted from 1.
enum class TWareField {
    Code = 1,
    DiscountedSum = 2,
    Quantity = 5,
    Position = 6,
    Price = 7,
    FullSum = 8,
    Name = 9,
};
enum class TPaymentField {
    Kind = 1,  // The protocol that took the payment; -1 for cash.
    Sum = 2,
    CardKind = 4,  // Of a card that a terminal has read.
    Card = 5,
};

// A field is converted only when it is asked for: hosts leave out those that their system does not read.
template <class Field>
class TChequeLine {
public:
    explicit TChequeLine(std::string_view line);

    // Empty beyond the end of the line.
    std::string Text(Field field) const;
    // Both throw EConvertError, for an empty field too. The decimal separator is the locale's.
    double Number(Field field) const;
    int Integer(Field field) const;

private:
    std::vector<std::string> fields_;
};

using TWareLine = TChequeLine<TWareField>;
using TPaymentLine = TChequeLine<TPaymentField>;

std::vector<TWareLine> ReadWares(std::string_view waresData);
std::vector<TPaymentLine> ReadPayments(std::string_view paymentsData);
// The same text with the card of each payment masked, for the log.
std::string MaskPaymentCards(std::string paymentsData);

// BonusCard begins with one of these, which tells how the card was entered.
inline constexpr char kStripeMark = '#';  // Typed cards have it too.
inline constexpr char kBarcodeMark = '@';

// A text without a mark stays as it is.
std::string StripEntryMark(std::string_view bonusCard);
