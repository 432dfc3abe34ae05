#include "ActiveX/methods/untSlipBlocks.h"

#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"

std::string RoublesText(double sum) {
    return FormatWithDot("%.2f руб", sum);
}

std::string SlipNumberText(int number) {
    return Format("№%.5d", number);
}

std::string MomentText(std::string_view datePattern, std::string_view date, std::string_view time,
                       std::string_view separator) {
    return FormatDateTime(datePattern, StrToDate(date)) + std::string(separator) +
           FormatDateTime("hh:nn:ss", StrToTime(time));
}

void AddCardLines(TSlip& slip, std::string_view moment, int slipNumber, bool keyboardEntry, std::string_view maskedCard,
                  std::string_view cardType) {
    slip.AddTwoColumnsWrap(moment, slipNumber ? SlipNumberText(slipNumber) : "");
    slip.AddText(keyboardEntry ? "Клавиат. ввод карты" : "Ввод карты ридером");
    slip.AddTwoColumnsWrap(maskedCard, cardType);
}

void AddSignature(TSlip& slip, std::string_view whose) {
    slip.AddText(whose);
    slip.AddTwoColumns("", kSignatureLine);
}

void AddOperationSum(TSlip& slip, TOperationType operation, double sum) {
    const auto index = static_cast<size_t>(operation);
    if (index < std::size(kCardOperations)) slip.AddTwoColumnsWrap(kCardOperations[index].Name, RoublesText(sum));
}

void AddApproval(TSlip& slip, std::string_view authCode, std::optional<std::string_view> reference) {
    slip.AddEmptyLine();
    slip.AddTwoColumnsWrap("Код автор.: ", authCode);
    if (reference) slip.AddTwoColumnsWrap("Ссыл. номер: ", *reference);
    slip.AddEmptyLine();
    AddSignature(slip, "ПОДПИСЬ КЛИЕНТА");
    slip.AddFooter();
}

void AddRefusal(TSlip& slip, std::string_view responseCode) {
    slip.AddEmptyLine();
    slip.AddText("ОТКАЗАНО");
    slip.AddEmptyLine();
    slip.AddTwoColumns("КОД ОТВЕТА", responseCode);
}

void AddFramedText(TSlip& slip, std::string_view text) {
    if (text.empty()) return;
    slip.AddHeader();
    slip.AddText(text);
    slip.AddFooter();
}

void AddServicePayment(TSlip& slip, const std::string& date, const std::string& time, std::string_view operatorName,
                       std::string_view label) {
    slip.AddTwoColumnsWrap("Дата, время", date + ' ' + time);
    slip.AddTwoColumnsWrap(label, operatorName);
}

void AddPaidSums(TSlip& slip, double sum, double commission) {
    slip.AddTwoColumnsWrap("Оплачено", RoublesText(sum + commission));
    slip.AddTwoColumnsWrap("Комиссия", RoublesText(commission));
    slip.AddTwoColumnsWrap("Зачислено", RoublesText(sum));
}

void AddPayerSignature(TSlip& slip) {
    slip.AddEmptyLine();
    slip.AddText("ПОДПИСЬ");
    slip.AddTwoColumns("", "__________________");
}

void AddServicePaymentSlip(TSlip& slip, const TServicePaymentSlip& payment) {
    slip.AddHeader();
    slip.AddCentered("Номер кассы " + payment.TerminalNumber);
    slip.AddCentered(Format("Транз. № %d", payment.TransactionNumber));
    if (payment.OperationId) slip.AddCentered("ID операции " + *payment.OperationId);
    slip.AddEmptyLine();
    AddServicePayment(slip, payment.Date, payment.Time, payment.OperatorName, "Опл. услуг оператора");
    slip.AddTwoColumnsWrap(payment.AccountLabel, payment.Account);
    slip.AddEmptyLine();
    AddPaidSums(slip, payment.Sum, payment.Commission);
    slip.AddEmptyLine();
    if (payment.Closing) payment.Closing(slip);
    AddPayerSignature(slip);
    slip.AddFooter();
}

void AddReportHeader(TSlip& slip, std::string_view title, std::optional<std::string_view> terminalId) {
    if (slip.Count() > 0) return;
    slip.AddCentered(title);
    if (terminalId) slip.AddCentered(Format("Терминал: %s", *terminalId));
    slip.AddRule();
}

void AddTotal(TSlip& slip, std::string_view label, int count, double sum) {
    slip.AddTwoColumns(label, Format("%.3d", count));
    slip.AddTwoColumns("", RoublesText(sum));
}
