#include "ActiveX/SmartConnectorProtocol/untSmartConnectorMethods.h"

#include "ActiveX/SmartConnectorProtocol/untSmartConnectorErrorConsts.h"
#include "ActiveX/SmartConnectorProtocol/untSmartConnectorUtils.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/base/untInpasUtils.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"

namespace {

using enum TOperationType;

constexpr TTransType TransTypeOf(TSmartSaleOperation operation) {
    return static_cast<TTransType>(operation);
}

constexpr TOwnOperation kBalance[] = {{Balance, TransTypeOf(TSmartSaleOperation::Balance)}};
constexpr TCardTransTypes kTransTypes{
    .Payment = TransTypeOf(TSmartSaleOperation::Sale),
    .Refund = TransTypeOf(TSmartSaleOperation::Refund),
    .CancelPayment = TransTypeOf(TSmartSaleOperation::Cancel),
    .CancelRefund = TransTypeOf(TSmartSaleOperation::Cancel),
    .Others = kBalance,
};

// Cancelled refunds have no line of their own, yet count in the grand total.
constexpr TTotalsRow kTotalsRows[] = {{0, "ОПЛАТ:", +1}, {1, "ВОЗВРАТОВ:", -1}, {2, "ОТМЕН ОПЛАТ:", -1}, {3, "", +1}};
constexpr TCardJournal kJournal{.Terminal = TReportTerminal::Device, .Operations = kCardOperations, .CardLabel = ""};
constexpr TCardTotals kTotals{.Rows = kTotalsRows};

constexpr int kMostSlips = 99999;

bool IsBlank(const std::string& text) {
    return Trim(text).empty();
}

// The reference and the authorization code, as ReferenceNumber joins them.
std::pair<std::string, std::string> SplitReference(const std::string& joined) {
    const size_t comma = joined.find(',');
    if (comma == std::string::npos) return {joined, ""};
    return {joined.substr(0, comma), joined.substr(comma + 1)};
}

}  // namespace

void TSmartConnectorMethods::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {Payment, Refund, CancelPayment, CancelRefund, Balance});
}

void TSmartConnectorMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    AuthorizationType = TAuthorizationType::Terminal;
    const auto operation = static_cast<TSmartSaleOperation>(TransType);
    EndPreparation(
        {.ReferenceNumber = operation == TSmartSaleOperation::Cancel || operation == TSmartSaleOperation::Refund});
}

void TSmartConnectorMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] { ClearAuthState(); });
    // Nothing of the operation before may be returned or printed for this one.
    textResponse_.clear();
    hostResponseCode_.clear();
    receiptData_.clear();
    signature_ = false;
    balance_ = {};
    CardNumber.clear();

    const auto operation = static_cast<TSmartSaleOperation>(TransType);
    auto [reference, authorizationCode] = SplitReference(ReferenceNumber);
    TSmartSaleRequest request{
        .Amount = std::to_string(ToKopecks(GetSum())),
        .Operation = operation,
        .TimeoutSeconds = ResponseTimeout,
        .Currency = Currency,
        .ReferenceNumber = reference,
        .AuthorizationCode = authorizationCode,
    };
    if (operation == TSmartSaleOperation::Cancel) {
        if (OperationType == CancelPayment) request.Original = TSmartSaleOperation::Sale;
        if (OperationType == CancelRefund) request.Original = TSmartSaleOperation::Refund;
    }

    const TSmartSaleAnswer answer = SmartSaleExchange(settings_, request);
    ResponseCode = answer.StatusCode;
    textResponse_ = answer.TextResponse;
    receiptData_ = answer.ReceiptData;
    if (const auto& approval = answer.Approval) {
        TransDate = approval->TransDate;
        TransTime = approval->TransTime;
        CardNumber = approval->CardNumber;
        reference = approval->ReferenceNumber;
        hostResponseCode_ = approval->HostResponseCode;
        TerminalID = approval->TerminalID;
        authorizationCode = approval->AuthorizationCode;
        MsgNumber = approval->TrxID;
        MerchNumber = approval->MerchantID;
        signature_ = approval->Signature;
        balance_ = approval->Balance;
    }
    // A refusal has no code, whatever the reference that was sent held.
    AuthCode = answer.Approval ? authorizationCode : "";
    ReferenceNumber = reference + "," + authorizationCode;
    Discount = Bonus = Commission = 0;
    ServiceOperator.clear();
    TransID = 0;

    const bool approved = answer.Status == kSmartSaleApproved;
    if (operation == TSmartSaleOperation::Reconciliation) ReconciliationSlip(approved);
    if (approved) return;
    // The status decides alone: the answer table would ask for a slip whatever the settings say.
    throw EErrorDrv(kResultOutsideError, {
                                             .Description = answer.StatusText.empty() ? "Ошибка АС" : answer.StatusText,
                                             .Prompt = textResponse_,
                                             .Extra = InParentheses(answer.StatusCode),
                                             .Flags = settings_.PrintErrorSlips ? kErrorPrintSlip : kErrorNoFlags,
                                         });
}

bool TSmartConnectorMethods::DriverLines() const {
    return settings_.TypeAddText == kSlipDriverAndCentre || settings_.TypeAddText == kSlipDriver;
}

void TSmartConnectorMethods::AddHeadLines() {
    Slip.AddCentered("ID терм.: " + TerminalID);
    Slip.AddCentered("ID прод.: " + MerchNumber);
    Slip.AddEmptyLine();
    if (SlipNumber != 0) Slip.AddCentered(Format("Операция № %.5d", SlipNumber));
    Slip.AddTwoColumnsWrap("Время проц.центра:", MomentText("dd.mm.yy", TransDate, TransTime));
    if (IsKeyboardEntry(AuthorizationType)) Slip.AddText("Клавиат. ввод карты");
    if (IsReaderEntry(AuthorizationType)) Slip.AddText("Ввод карты ридером");
    Slip.AddTwoColumnsWrap("Номер карты:", GetMaskedCardNumber());
    if (balance_.Present) {
        Slip.AddTwoColumnsWrap("Баланс карты:", FloatToStr(balance_.Balance) + " " + balance_.Currency);
    } else if (OperationType == Balance) {
        Slip.AddCentered("Баланс недоступен!");
    }
    Slip.AddEmptyLine();
}

void TSmartConnectorMethods::AddTailLines(int resultCode) {
    AddOperationSum(Slip, OperationType, GetSum());
    Slip.AddEmptyLine();
    if (resultCode != kResultOk) {
        if (IsBlank(textResponse_)) {
            Slip.AddCentered("ОТКАЗАНО");
        } else {
            Slip.AddWrappedCentered(textResponse_);
        }
        Slip.AddEmptyLine();
        Slip.AddTwoColumns("КОД ОТВЕТА ХОСТА", hostResponseCode_);
        return;
    }
    if (IsBlank(textResponse_)) {
        Slip.AddCentered("ОДОБРЕНО");
    } else {
        Slip.AddWrappedCentered(textResponse_);
    }
    Slip.AddEmptyLine();
    Slip.AddTwoColumnsWrap("Код ответа хоста:", hostResponseCode_);
    Slip.AddTwoColumnsWrap("Код авторизации: ", AuthCode);
    Slip.AddTwoColumnsWrap("Ссыл. номер: ", ReferenceNumber);
    Slip.AddEmptyLine();
    if (signature_) {
        AddSignature(Slip, "ПОДПИСЬ КАССИРА");
        Slip.AddEmptyLine();
        AddSignature(Slip, "ПОДПИСЬ КЛИЕНТА");
    } else if (IsBlank(textResponse_)) {
        Slip.AddCentered("ПИН ВВЕДЕН");
    }
}

// The software's two copies of its receipt, the customer's and the till's.
void TSmartConnectorMethods::AddReceiptCopies() {
    Slip.AddText(InpasFieldValue(receiptData_, "0xDF"));
    const std::string second = InpasFieldValue(receiptData_, "0xDA");
    if (second.empty()) return;
    Slip.AddCut(true);
    Slip.AddText(second);
}

void TSmartConnectorMethods::AddReceiptFields() {
    Slip.AddTable(InpasListFields(receiptData_), ' ', "^");
    Slip.AddEmptyLine();
}

void TSmartConnectorMethods::CreateSlip(int resultCode) {
    // One counter numbers every slip, up to the next reconciliation.
    AdvanceSlipCounter(resultCode, true, kMostSlips);
    Slip.AddHeader();
    if (DriverLines()) AddHeadLines();
    if (settings_.TypeAddText == kSlipCentreCopies) AddReceiptCopies();
    if (settings_.TypeAddText == kSlipDriverAndCentre || settings_.TypeAddText == kSlipCentreFields) {
        AddReceiptFields();
    }
    if (DriverLines()) AddTailLines(resultCode);
    if (resultCode == kResultOk) Slip.AddFooter();
}

void TSmartConnectorMethods::ReconciliationSlip(bool success) {
    Slip.AddHeader();
    if (DriverLines()) {
        Slip.AddTwoColumnsWrap(FormatDateTime("dd.mm.yy", StrToDate(TransDate)),
                               FormatDateTime("hh:nn:ss", StrToTime(TransTime)));
        Slip.AddEmptyLine();
        Slip.AddCentered(success ? "Сверка успешно выполнена!" : "Сверка не выполнена!");
        Slip.AddEmptyLine();
        Slip.AddTwoColumnsWrap("НОМЕР ТЕРМИНАЛА:", TerminalID);
        Slip.AddEmptyLine();
    }
    if (settings_.TypeAddText == kSlipCentreCopies) AddReceiptCopies();
    Slip.AddFooter();
}

void TSmartConnectorMethods::EndSystemReport() {
    TransType = TransTypeOf(TSmartSaleOperation::Reconciliation);
    Slip.Clear();
    AuthorizationType = TAuthorizationType::Terminal;
    EndPreparation({});
    // A failed reconciliation must not show the time of the operation before.
    StampTransaction();
    DoOnLineAuthorization();
    ZeroSlipCounters();
    SaveSlipCounters();
}

int TSmartConnectorMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kSmartConnectorErrors, responseCode);
}

const TCardJournal& TSmartConnectorMethods::JournalLayout() const {
    return kJournal;
}

const TCardTotals& TSmartConnectorMethods::TotalsLayout() const {
    return kTotals;
}
