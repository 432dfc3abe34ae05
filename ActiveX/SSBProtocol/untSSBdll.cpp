#include "ActiveX/SSBProtocol/untSSBdll.h"

#include <algorithm>
#include <span>

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untPcxCheque.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"

namespace {

constexpr size_t kCardDigits = 4;
constexpr size_t kCardIDLength = 40;
constexpr int kClientIDType = 6;

// The kinds of a host's payments, and the centre's letters for them.
enum { kCash = -1, kSberbankCard = 3, kBonusPoints = 39 };
constexpr char kByCash[] = "C";
constexpr char kByOtherMeans[] = "O";
constexpr char kByThisCard[] = "I";
constexpr char kByPointsEarlier[] = "N";
constexpr char kByPointsNow[] = "P";

struct TPaymentsSum {
    std::vector<TPcxCheque::TPayment> Payments;
    bool ByThisCard = false;
    // Of the cheque's first payment through Sberbank.
    std::string FirstCard;
};

const char* PayMeans(const TPaymentLine& line, const std::string& cardId) {
    const std::string card = line.Text(TPaymentField::Card);
    switch (line.Integer(TPaymentField::Kind)) {
        case kCash: return kByCash;
        case kSberbankCard: return !card.empty() && cardId.find(card) != cardId.npos ? kByThisCard : kByOtherMeans;
        case kBonusPoints: return kByPointsEarlier;
        default: return kByOtherMeans;
    }
}

TPaymentsSum ExtractPaymentsSum(std::string_view paymentsData, const std::string& cardId) {
    LogWriteMode("ExtractPaymentsSum...");
    const std::vector<TPaymentLine> lines = ReadPayments(paymentsData);
    const auto payMeans = [&](const TPaymentLine& line) { return PayMeans(line, cardId); };
    TPaymentsSum result{.Payments =
                            SumPcxPayments(lines, payMeans, {kByCash, kByOtherMeans, kByThisCard, kByPointsEarlier})};
    result.ByThisCard = std::ranges::any_of(
        lines, [&](const TPaymentLine& line) { return std::string_view(payMeans(line)) == kByThisCard; });
    const auto first = std::ranges::find_if(
        lines, [](const TPaymentLine& line) { return line.Integer(TPaymentField::Kind) == kSberbankCard; });
    if (first != lines.end()) result.FirstCard = first->Text(TPaymentField::Card);
    return result;
}

// Only a cheque that the card itself has paid earns points, so the return of any other has none to take back.
void CheckPaidByCard(const TPaymentsSum& sum, bool isReturn) {
    if (sum.ByThisCard) return;
    if (isReturn) RaiseDriverError(kTextOperationEnded, kErrorOperationEnded);
    throw EErrorDrv(
        kResultOutsideError,
        {sum.FirstCard.empty() ? "Отсутствуют оплаты по карте Сбербанка.\r\nНачисление бонусов невозможно. "
                               : "Бонусная карта отличается от банковской.\r\nНачисление бонусов невозможно. "});
}

}  // namespace

TSSBCard::TSSBCard(std::string_view identity)
    : ID(identity.substr(std::min(identity.size(), kCardDigits), kCardIDLength)),
      MaskedNumber("************" + std::string(identity.substr(0, kCardDigits))) {}

TPcxCard TSSBCard::ForCentre() const {
    return {ID, kClientIDType};
}

void TSSBCardReading::Check() const {
    enum { kRead = 0, kNoPort = 99, kForeignCard = 4180, kInterrupted = 4334 };
    switch (Code) {
        case kRead: return;
        case kNoPort:
            throw EErrorDrv(kResultNoPINPad, {.Extra = "(99): не удалось открыть порт для доступа к пин-паду"});
        case kForeignCard: throw EErrorDrv(kResultBadValue, {.Extra = " (4180: карта не является картой Сбербанка)"});
        case kInterrupted: throw EErrorDrv(kResultTerminalError, {.Extra = "(4334): считывание карты прервано."});
        default: throw EErrorDrv(kResultTerminalError, {.Extra = InParentheses(std::to_string(Code))});
    }
}

bool TSSBdll::LoadCardLibrary(bool quiet) {
    if (quiet) return LoadQuietly(library_, DllName, "Error loading pilot_nt.dll: ");
    LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе со Сбербанком:%s)");
    return true;
}

void TSSBdll::UnloadDll() {
    library_.reset();
    TPcxdll::UnloadDll();
}

TSSBCardReading TSSBdll::EnterBonusCard() {
    LoadDll(false);
    LogWriteMode("EnterBonusCard...");
    char digits[5]{};
    char id[47]{};
    const int code = library_->ReadCard(digits, id);
    return {code, CharArrayToStr(std::span(digits).first(kCardDigits)) +
                      CharArrayToStr(std::span(id).subspan(1, kCardIDLength))};
}

TSSBCardInfo TSSBdll::GetCardInfo(const TSSBCard& card) {
    LoadDll(false);
    LogWriteMode(Format("GetCardInfo(%s, %s, %d)...", MaskCardNumber(card.ID), card.MaskedNumber, kClientIDType));
    const TPcxResponse response = GetInfo(card.ForCentre(), {{"PAN4", card.MaskedNumber}});
    TSSBCardInfo info{.Result = response.Result,
                      .OperatorMessage = response.OperatorMessage(),
                      .ChequeMessage = response.ChequeMessage()};
    if (info.Result.Succeeded()) {
        info.Active = response.CardActive();
        info.Available = response.Amount("BNS", "S", "N").value_or(0);
        // By way of kopecks, so that the total has two decimals like any other sum.
        info.Total = FromKopecks(ToKopecks(info.Available + response.Amount("BNS_DELAY", "S", "N").value_or(0)));
    }
    LogWriteMode(Format("GetCardInfo complete. Result:(%d; %s; %s; %s; %s; %s; %s)", info.Result.Code,
                        info.Result.Description, FloatToStr(info.Total), FloatToStr(info.Available),
                        BoolToStr(info.Active), info.OperatorMessage, info.ChequeMessage));
    return info;
}

TPcxChequeAnswer TSSBdll::Execute(const TSSBCard& card, const TSSBCheque& cheque) {
    LoadDll(false);
    LogWriteMode("Execute...");
    const TPcxCheque request = ChequeForCentre(card, cheque);
    const TPcxResponse response = cheque.IsReturn ? Refund(card.ForCentre(), request, cheque.ReferenceNumber)
                                                  : AuthPoints(card.ForCentre(), request);
    return response.ChequeAnswer(cheque.IsReturn ? nullptr : "BNS");
}

TPcxCheque TSSBdll::ChequeForCentre(const TSSBCard& card, const TSSBCheque& cheque) const {
    TPcxCheque request{
        .Kopecks = ToKopecks(cheque.Amount),
        .Currency = cheque.Currency,
        .Params = {{"PAN4", card.MaskedNumber}, {"RECEIPT", Settings.Terminal + std::to_string(cheque.ReceiptNumber)}},
    };
    const TPaymentsSum sum = ExtractPaymentsSum(cheque.PaymentsData, card.ID);
    if (cheque.OperationType == TOperationType::BonusAccrual) {
        CheckPaidByCard(sum, cheque.IsReturn);
        request.Payments = sum.Payments;
    } else {
        request.Payments = {{kByPointsNow, request.Kopecks}};
    }
    if (cheque.OperationType != TOperationType::BonusRefund) request.Items = PcxChequeItems(cheque.WaresData);
    return request;
}
