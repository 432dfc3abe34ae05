#include "ActiveX/SKProtocol/untSKdll.h"

#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untPcxCheque.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"

namespace {

constexpr char kCurrency[] = "643";

// The kinds of a host's payments, and the centre's letters for them.
enum { kCash = -1, kLoyaltyCentre = 42 };
constexpr char kByCash[] = "C";
constexpr char kByOtherMeans[] = "I";
constexpr char kByGiftCard[] = "G";
constexpr char kByPoints[] = "N";
constexpr char kByPointsNow[] = "P";

// A payment through this centre names its gift card in the card field; one without a card was made with points.
const char* PayMeans(const TPaymentLine& line) {
    switch (line.Integer(TPaymentField::Kind)) {
        case kCash: return kByCash;
        case kLoyaltyCentre: return line.Text(TPaymentField::Card).empty() ? kByPoints : kByGiftCard;
        default: return kByOtherMeans;
    }
}

std::string Described(const TPcxCard& card) {
    return Format("%s, %d", MaskCardNumber(card.ClientID), card.ClientIDType);
}

}  // namespace

TSKCardInfo TSKdll::GetCardInfo(const TPcxCard& card) {
    LoadDll(false);
    LogWriteMode("GetCardInfo(" + Described(card) + ")...");
    const TPcxResponse response = GetInfo(card, {});
    TSKCardInfo info{.Result = response.Result,
                     .OperatorMessage = response.OperatorMessage(),
                     .ChequeMessage = response.ChequeMessage()};
    if (info.Result.Succeeded()) {
        info.Active = response.CardActive();
        info.Balance = response.Amount("AB", "S", "N").value_or(0);
    }
    LogWriteMode(Format("GetCardInfo complete. Result:(%d; %s; %s; %s; %s; %s)", info.Result.Code,
                        info.Result.Description, FloatToStr(info.Balance), BoolToStr(info.Active), info.OperatorMessage,
                        info.ChequeMessage));
    return info;
}

TPcxChequeAnswer TSKdll::Execute(const TPcxCard& card, const TSKCheque& cheque) {
    LoadDll(false);
    LogWriteMode("Execute...");
    return AuthPoints(card, ChequeForCentre(cheque)).ChequeAnswer("AB");
}

TPcxCheque TSKdll::ChequeForCentre(const TSKCheque& cheque) const {
    TPcxCheque request{
        .Kopecks = ToKopecks(cheque.Amount),
        .Currency = kCurrency,
        .Params = {{"RECEIPT", Settings.Terminal + std::to_string(cheque.ReceiptNumber)}},
    };
    LogWriteMode("ExtractPaymentsSum...");
    const std::vector<TPaymentLine> payments = ReadPayments(cheque.PaymentsData);
    if (cheque.OperationType == TOperationType::BonusAccrual) {
        request.Payments = SumPcxPayments(payments, PayMeans, {kByCash, kByOtherMeans, kByGiftCard, kByPoints});
    } else {
        request.Payments = {{kByPointsNow, request.Kopecks}};
    }
    request.Items = PcxChequeItems(cheque.WaresData);
    return request;
}

TSKGiftAnswer TSKdll::Activate(const TPcxCard& card, double amount) {
    const TPcxResponse response = TPcxdll::Activate(card, GiftCheque(card, "Activate", amount));
    // Also after a refusal: the centre may say what the card holds.
    TSKGiftAnswer answer{response.Result, response.Amount("PREPAY", "C", "T"), response.ChequeMessage()};
    LogWriteMode(Format("Activate complete. Result:(%d; %s; %s)", answer.Result.Code, answer.Result.Description,
                        answer.ChequeMessage));
    return answer;
}

TSKGiftAnswer TSKdll::AuthGift(const TPcxCard& card, double amount) {
    const TPcxResponse response = TPcxdll::AuthGift(card, GiftCheque(card, "AuthGift", amount));
    TSKGiftAnswer answer{response.Result, std::nullopt, response.ChequeMessage()};
    LogWriteMode(Format("AuthGift complete. Result:(%d; %s; %s)", answer.Result.Code, answer.Result.Description,
                        answer.ChequeMessage));
    return answer;
}

TPcxCheque TSKdll::GiftCheque(const TPcxCard& card, std::string_view operation, double amount) {
    LoadDll(false);
    LogWriteMode(Format("%s(%s)...", operation, Described(card)));
    return {.Kopecks = ToKopecks(amount), .Currency = kCurrency};
}
