// The lines that the slips and reports of many protocols have in common.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/base/untSlip.h"

// "12.50 руб"
std::string RoublesText(double sum);
// "№00012"
std::string SlipNumberText(int number);
// The date by a pattern of FormatDateTime, the separator and the time, from the locale's texts.
std::string MomentText(std::string_view datePattern, std::string_view date, std::string_view time,
                       std::string_view separator = " ");

// A code of an operation, and what slips and journals call it.
struct TReportOperation {
    int Code;
    std::string_view Name;
};

// The four card operations, by their TOperationType.
inline constexpr TReportOperation kCardOperations[] = {
    {0, "ОПЛАТА"}, {1, "ВОЗВРАТ"}, {2, "ОТМЕНА ОПЛАТЫ"}, {3, "ОТМЕНА ВОЗВРАТА"}};

// The card terminals' lines of a card: the moment with the slip's number where there is one, how the card was entered,
// and its masked number with its type.
void AddCardLines(TSlip& slip, std::string_view moment, int slipNumber, bool keyboardEntry, std::string_view maskedCard,
                  std::string_view cardType);
// "ОПЛАТА" or its like, and the sum. Only the four card operations have such a line.
void AddOperationSum(TSlip& slip, TOperationType operation, double sum);
// The line on which a customer or a cashier signs.
inline constexpr char kSignatureLine[] = "__________________";
// Whose signature, "ПОДПИСЬ КЛИЕНТА" or its like, and the line for it at the right.
void AddSignature(TSlip& slip, std::string_view whose);
// How a slip of an approved card operation ends: the code, the reference where there is one, room for a signature,
// the footer.
void AddApproval(TSlip& slip, std::string_view authCode, std::optional<std::string_view> reference = {});
// How a slip of a declined one ends.
void AddRefusal(TSlip& slip, std::string_view responseCode);

// A centre's own text between the slip's header and footer; nothing at all for an empty text.
void AddFramedText(TSlip& slip, std::string_view text);

// When a service payment was made, and to whom.
void AddServicePayment(TSlip& slip, const std::string& date, const std::string& time, std::string_view operatorName,
                       std::string_view label = "Оплата услуг оператора");
// What the customer paid in all, the commission, and the `sum` that was credited.
void AddPaidSums(TSlip& slip, double sum, double commission);
// An empty line and room for the payer's signature.
void AddPayerSignature(TSlip& slip);

// What the gateways' slip of a payment to an operator of their list shows.
struct TServicePaymentSlip {
    std::string TerminalNumber;
    int TransactionNumber = 0;
    // The gateway's number of the operation, for a gateway that gives one.
    std::optional<std::string> OperationId;
    std::string Date, Time;
    std::string OperatorName;
    // What the account is to this gateway, "Номер телефона" or its like, and the account.
    std::string AccountLabel, Account;
    double Sum = 0, Commission = 0;
    // The gateway's own line after the sums, such as its status or authorization code.
    std::function<void(TSlip&)> Closing;
};
// The whole slip, framed by the slip's header and footer.
void AddServicePaymentSlip(TSlip& slip, const TServicePaymentSlip& payment);

// A report's first lines, the terminal's only where there is one; does nothing once the slip has any.
void AddReportHeader(TSlip& slip, std::string_view title, std::optional<std::string_view> terminalId);
// A count, and its sum on the next line.
void AddTotal(TSlip& slip, std::string_view label, int count, double sum);
