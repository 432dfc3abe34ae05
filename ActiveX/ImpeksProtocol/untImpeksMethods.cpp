#include "ActiveX/ImpeksProtocol/untImpeksMethods.h"

#include "ActiveX/ImpeksProtocol/untImpeksErrorConsts.h"
#include "ActiveX/ImpeksProtocol/untImpeksReportParser.h"
#include "ActiveX/base/untFileHelpers.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"

namespace {

constexpr TCardTransTypes kTransTypes{};
constexpr int kMostSlips = 99999;
// A repeated cancellation.
constexpr int kRepeatedRequest = 50;
constexpr int kColumnsWidth = 13;
constexpr int kRowWidth = 12;

// The count at the left and the sum at the right; wider where both need more room.
std::string CountAndSum(const TImpeksTotals& totals) {
    const std::string count = std::to_string(totals.Count);
    const std::string sum = FloatToFixed(totals.Sum, 2);
    if (count.size() + 1 + sum.size() > kRowWidth) return count + ' ' + sum;
    return JustifyTwoColumns(count, sum, ' ', kRowWidth);
}

}  // namespace

void TImpeksMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    AuthorizationType = TAuthorizationType::ReaderSignature;
    CardType.clear();
    EndPreparation({.ReaderEntry = true});
}

void TImpeksMethods::DoOnLineAuthorization() {
    const ScopeExit done([this] { ClearAuthState(); });
    // The reference is the answer's alone.
    ReferenceNumber.clear();
    const TImpeksAnswer answer = dll_.DoOperation(TransType, DataTrack2, CardNumber, Sum, Currency);
    ResponseCode = answer.ResponseCode;
    ReferenceNumber = answer.ReferenceNumber;
    AuthCode = answer.AuthCode;
    CardType = answer.CardType;
    TerminalID = answer.TerminalId;

    StampTransaction();
    TransID = MsgNumber = 0;
    MerchNumber.clear();
    ClearMerchantFields();
    Discount = Bonus = Commission = 0;

    const TImpeksCompletion& completion = dll_.Completion();
    RaiseProtocolError(kImpeksErrors, std::to_string(completion.Result),
                       {.Description = completion.ResultMessage, .Flags = kErrorPrintSlip});
    if (TryStrToInt(Trim(ResponseCode)) == kRepeatedRequest) throw EErrorDrv(-10033);
}

void TImpeksMethods::CreateSlip(int resultCode) {
    using enum TOperationType;
    AdvanceSlipCounter(resultCode, false, kMostSlips);
    Slip.AddHeader();
    Slip.AddCentered("ОАО \"ИМПЭКСБАНК\"");
    Slip.AddCentered("ID терм.: " + TerminalID);
    Slip.AddEmptyLine();
    Slip.AddTwoColumnsWrap(MomentText("dd.mm.yy", TransDate, TransTime), "");
    const bool card = OperationType == Payment || OperationType == Refund;
    if (card) {
        Slip.AddTwoColumnsWrap("Транзакция", ReferenceNumber);
        Slip.AddText(kImpeksCardTypes[ImpeksCardTypeIndex(CardType)].Name);
        Slip.AddTwoColumnsWrap("Карта №", GetMaskedCardNumber());
        Slip.AddEmptyLine();
        Slip.AddTwoColumnsWrap(OperationType == Payment ? "ОПЛАТА" : "ВОЗВРАТ", FormatWithDot("%.2f руб", Sum));
    }
    if (resultCode == kResultOk) {
        Slip.AddEmptyLine();
        if (card) {
            Slip.AddTwoColumnsWrap("Код автор.: ", AuthCode);
            Slip.AddEmptyLine();
        }
        switch (TransType) {
            case TTransType::Sale:
                Slip.AddText("СУММУ СОГЛАСЕН ОПЛАТИТЬ");
                Slip.AddText("PLEASE DEBIT MY ACCOUNT");
                Slip.AddEmptyLine();
                AddSignature(Slip, "ПОДПИСЬ КЛИЕНТА");
                break;
            case TTransType::Refund:
                AddSignature(Slip, "ПОДПИСЬ КАССИРА");
                Slip.AddEmptyLine();
                AddSignature(Slip, "ПОДПИСЬ КЛИЕНТА");
                break;
            case TTransType::Void: Slip.AddCentered("ТРАНЗАКЦИЯ ОТМЕНЕНА"); break;
            default: break;
        }
    } else {
        Slip.AddEmptyLine();
        Slip.AddText("ОТКАЗАНО");
        Slip.AddEmptyLine();
        Slip.AddTwoColumns("КОД ОТВЕТА", ResponseCode);
    }
    Slip.AddFooter();
}

// A host's record may hold the centre's code with blanks and leading zeros, "00" among them.
int TImpeksMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kImpeksErrors, StripLeadingZeros(Trim(responseCode)));
}

void TImpeksMethods::EndSystemReport() {
    ResponseCode.clear();
    const std::string file = dll_.CloseDay();
    const TImpeksCompletion& completion = dll_.Completion();
    ResponseCode = completion.ResponseCode;
    // A refusal's message is its reason, not a file.
    RaiseProtocolError(kImpeksErrors, std::to_string(completion.Result), {.Description = completion.ResultMessage});
    AddDayTotals(ReadWholeFile(file));
}

void TImpeksMethods::AddDayTotals(const std::string& text) {
    const TImpeksRepParser totals(text);
    const int width = Slip.CharLineLength();
    const std::string columns = PadLeft(JustifyTwoColumns("ТРАНЗ.", "СУММА", ' ', kColumnsWidth), ' ', width);
    const auto block = [&](std::optional<size_t> cardType, std::string_view title) {
        Slip.AddCentered(title);
        Slip.AddText(columns);
        const auto row = [&](std::optional<size_t> operation) {
            const TImpeksTotals line = totals.GetTotals(cardType, operation);
            if (line.Count != 0) Slip.AddTwoColumnsWrap(line.Name, CountAndSum(line));
        };
        for (size_t code = 0; code < std::size(kImpeksOperations); ++code) {
            if (kImpeksOperations[code].Sign != 0) row(code);
        }
        row(std::nullopt);
        for (size_t code = 0; code < std::size(kImpeksOperations); ++code) {
            if (kImpeksOperations[code].Sign == 0) row(code);
        }
        Slip.AddEmptyLine();
    };
    block(std::nullopt, "ПО ВСЕМ КАРТАМ");
    for (size_t type = 0; type < std::size(kImpeksCardTypes); ++type) {
        if (totals.HasCardType(type)) block(type, kImpeksCardTypes[type].Name);
    }
}
