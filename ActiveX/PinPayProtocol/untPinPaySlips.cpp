#include "ActiveX/PinPayProtocol/untPinPaySlips.h"

#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxNumUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"

namespace {

void AddTerminalHeader(TSlip& slip, const TTerminalInfo& terminal) {
    slip.AddTwoColumnsWrap("Терминал", std::to_string(terminal.TerminalNumber));
    slip.AddWrapped("Адрес " + terminal.AddressA + ", " + terminal.AddressB);
    slip.AddTwoColumnsWrap("Справочная служба", terminal.HelpDesk);
}

void AddPrintLines(TSlip& slip, std::string_view printLines) {
    for (const std::string& line : SplitByChars(printLines, kItemMark)) slip.AddSplitAt(line, kValueMark);
}

void AddAccountAndSums(TSlip& slip, const TChequePaymentInfo& payment) {
    slip.AddTwoColumnsWrap(payment.AccountFieldName, payment.AccountValue);
    slip.AddTableText(payment.Details, ' ', kValueMark);
    slip.AddTwoColumnsWrap("К оплате", RoublesText(payment.Total()));
    slip.AddTwoColumnsWrap("К зачислению", RoublesText(payment.PaidSum));
    slip.AddTwoColumnsWrap("Комиссия", RoublesText(payment.PaidCommission));
}

void AddStatementAndSignature(TSlip& slip, std::string_view statement) {
    slip.AddWrapped(statement);
    slip.AddEmptyLine();
    slip.AddCentered({}, '_');
    slip.AddCentered("Подпись плательщика");
}

void AddSignedPayment(TSlip& slip, const TChequePaymentInfo& payment, std::string_view moment) {
    slip.AddEmptyLine();
    AddPrintLines(slip, payment.PrintLines);
    AddAccountAndSums(slip, payment);
    slip.AddTwoColumnsWrap("Время сервера", moment);
    AddStatementAndSignature(
        slip, "Настоящим подтверждаю правильность реквизитов платежа и выражаю согласие с условиями его проведения.");
}

}  // namespace

std::string ShortSumText(double sum) {
    return FloatToStrFlags(kFloatLocaleSeparator | kFloatTrimZeros, 2, sum);
}

std::string SumPrompt(std::string caption, double minSum, double maxSum) {
    if (minSum > 0) caption += " от " + ShortSumText(minSum);
    if (maxSum != 0) caption += " до " + ShortSumText(maxSum);
    return caption + ":";
}

void AddTemplateSlip(TSlip& slip, const TTerminalInfo& terminal, const TProviderRec& provider, std::string_view account,
                     double defaultSum, std::string_view moment) {
    AddTerminalHeader(slip, terminal);
    slip.AddEmptyLine();
    slip.AddWrappedCentered("Создание шаблона платежа pinpay express");
    slip.AddTwoColumnsWrap("Услуга", provider.Name);
    slip.AddTwoColumnsWrap(provider.AccountFieldName, account);
    if (defaultSum != 0) slip.AddTwoColumnsWrap("Сумма по умолчанию", ShortSumText(defaultSum));
    slip.AddTwoColumnsWrap("Время", moment);
    AddStatementAndSignature(slip, "Настоящим подтверждаю правильность реквизитов.");
}

void AddPaymentSlip(TSlip& slip, const TTerminalInfo& terminal, const TChequePaymentInfo& payment,
                    std::string_view moment) {
    AddTerminalHeader(slip, terminal);
    slip.AddEmptyLine();
    slip.AddCentered("Создание платежей pinpay express");
    AddSignedPayment(slip, payment, moment);
}

void AddConfirmationSlip(TSlip& slip, const TTerminalInfo& terminal, const TChequePaymentInfo& payment,
                         std::string_view moment) {
    if (slip.Count() == 0) {
        AddTerminalHeader(slip, terminal);
        slip.AddEmptyLine();
        slip.AddCentered("Подтверждение платежей pinpay express");
    }
    AddSignedPayment(slip, payment, moment);
}

void AddChequeInfo(TSlip& slip, const TTerminalInfo& terminal, std::span<const TChequePaymentInfo> payments) {
    constexpr char kDash = '—';
    slip.AddCentered({}, kDash);
    slip.AddWrapped(terminal.HeaderText);
    AddTerminalHeader(slip, terminal);
    for (const TChequePaymentInfo& payment : payments) {
        slip.AddCentered({}, kDash);
        AddPrintLines(slip, payment.PrintLines);
        slip.AddEmptyLine();
        slip.AddTwoColumnsWrap("№ операции", payment.PaymentID);
        AddAccountAndSums(slip, payment);
    }
    slip.AddCentered({}, kDash);
}

void AddJournalRecord(TSlip& slip, int terminalId, const TCustomMethods& record) {
    if (slip.Count() == 0) {
        slip.AddCentered("Журнал операций");
        slip.AddTwoColumnsWrap("ID терминала", std::to_string(terminalId));
        slip.AddRule();
    }
    slip.AddTwoColumnsWrap(record.RepTransDate, record.RepTransTime);
    slip.AddTwoColumnsWrap("Карта/тел.", record.RepCardNumber);
    slip.AddText(record.RepAccount);
    slip.AddTwoColumnsWrap("Сумма", FormatWithDot("%.2f+%s", record.RepSum, RoublesText(record.RepCommission)));
    slip.AddTwoColumnsWrap("ID платежа", record.RepAuthCode);
    slip.AddRule();
}
