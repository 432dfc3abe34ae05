#include "ActiveX/SKProtocol/untSKMethods.h"

#include <algorithm>

#include "ActiveX/methods/untChequeData.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/KmxSelectString.h"

using enum TOperationType;

namespace {

// A card text of 13 characters is a barcode to the centre.
TPcxCard ForCentre(const std::string& card) {
    constexpr size_t kBarcodeLength = 13;
    return {card, card.size() == kBarcodeLength ? 4 : 2};
}

bool IsOneOf(TOperationType type, std::initializer_list<TOperationType> types) {
    return std::ranges::find(types, type) != types.end();
}

}  // namespace

void TSKMethods::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {Payment, ActivateWithoutSum, ActivateWithSum, Balance, BonusCardEntry, BonusCardBalance,
                               BonusPayment, BonusAccrual, CancelBonusPayment});
}

void TSKMethods::ApplySettings() {
    TMethods::ApplySettings();
    dll_.ApplySettings(PathAC);
}

void TSKMethods::PrepareOnLineAuthorization() {
    TMethods::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    CheckPathAC();
    dll_.SetDllName(PathAC);
    Slip.Clear();
    intCard_.clear();
    operatorMessage_.clear();
    chequeMessage_.clear();

    bool reader = IsOneOf(OperationType, {Payment, ActivateWithoutSum, ActivateWithSum});
    if (OperationType == BonusCardEntry) {
        constexpr int kReader = static_cast<int>(TCardEntry::Reader);
        constexpr int kScanner = static_cast<int>(TCardEntry::Scanner);
        const auto chosen =
            SelectString({{"Ридером", kReader}, {"Cканером", kScanner}}, "Выберите способ ввода карты", true, -1);
        if (!chosen) throw EErrorDrv(kResultInterrupted);
        cardEntry_ = static_cast<TCardEntry>(*chosen);
        reader = cardEntry_ == TCardEntry::Reader;
    }
    NeedSumm = OperationType == ActivateWithSum;
    NeedBonusCard = IsOneOf(OperationType, {Balance, BonusCardBalance, BonusPayment, BonusAccrual, CancelBonusPayment});
    NeedWaresData = NeedPaymentsData = OperationType == BonusPayment || OperationType == BonusAccrual;
    EndPreparation({.ReaderEntry = reader, .ReferenceNumber = OperationType == CancelBonusPayment});
    NeedBarcode = OperationType == BonusCardEntry && !reader;
}

void TSKMethods::DoOnLineAuthorization() {
    Exchange(WaitMessage(), "Плюсы \"Связной-Клуб\"", [this] { return ExchangeByType(); });
}

std::string_view TSKMethods::WaitMessage() const {
    switch (OperationType) {
        case Payment: return "Производится оплата подарочной картой. Подождите...";
        case ActivateWithoutSum:
        case ActivateWithSum: return "Производится активация подарочной карты. Подождите...";
        case Balance:
        case BonusCardBalance: return "Производится запрос баланса. Подождите...";
        case BonusPayment: return "Производится оплата бонусом. Подождите...";
        case BonusAccrual: return "Производится начисление бонусов. Подождите...";
        case CancelBonusPayment: return "Производится отмена оплаты бонусом. Подождите...";
        default: return "Производится ввод бонусной карты. Подождите...";
    }
}

TPcxResult TSKMethods::ExchangeByType() {
    switch (OperationType) {
        case BonusCardEntry: EnterCard(); return {};
        case Payment:
        case ActivateWithoutSum:
        case ActivateWithSum: return SendGiftCard();
        default: break;
    }
    intCard_ = StripEntryMark(BonusCard);
    LogWriteMode(Format("IntCard length: %u", intCard_.size()));
    switch (OperationType) {
        case Balance:
            if (BonusCard.empty()) throw EErrorDrv(kResultBadBonusCard, {"Бонусная карта не введена!"});
            return AskBalance();
        case BonusCardBalance: return AskBalance();
        case CancelBonusPayment: return dll_.Reverse(ForCentre(intCard_), ReferenceNumber);
        default: return SendCheque();
    }
}

void TSKMethods::EnterCard() {
    BonusCard = cardEntry_ == TCardEntry::Reader ? kStripeMark + DataTrack2 : kBarcodeMark + Barcode;
    LogWriteMode("EnterBonusCard: " + MaskCardNumber(BonusCard));
    ResponseCode = "0";
}

TPcxResult TSKMethods::AskBalance() {
    const TSKCardInfo info = dll_.GetCardInfo(ForCentre(intCard_));
    ResponseCode = std::to_string(info.Result.Code);
    operatorMessage_ = info.OperatorMessage;
    chequeMessage_ = info.ChequeMessage;
    Sum = info.Balance;
    // A refusal says more than the flag that it leaves unset.
    if (OperationType == BonusCardBalance && info.Result.Succeeded()) {
        if (!info.Active) throw EErrorDrv(kResultCardNotServed, {"Карта не активна!"});
        AdditionalText = info.OperatorMessage;
    }
    return info.Result;
}

TPcxResult TSKMethods::SendCheque() {
    const TSKCheque cheque{
        .OperationType = OperationType,
        .Amount = GetSum(),
        .WaresData = WaresData,
        .PaymentsData = PaymentsData,
        .ReceiptNumber = ECRReceiptNumber,
    };
    const TPcxChequeAnswer answer = dll_.Execute(ForCentre(intCard_), cheque);
    TakeChequeAnswer(answer);
    return answer.Result;
}

TPcxResult TSKMethods::SendGiftCard() {
    const std::string& track = DataTrack2;
    if (OperationType == Payment) {
        const TSKGiftAnswer answer = dll_.AuthGift(ForCentre(track), GetSum());
        chequeMessage_ = answer.ChequeMessage;
        return answer.Result;
    }
    const TSKGiftAnswer answer = dll_.Activate(ForCentre(track), GetSum());
    chequeMessage_ = answer.ChequeMessage;
    Sum = answer.Prepaid.value_or(Sum);
    return answer.Result;
}

void TSKMethods::CreateSlip(int resultCode) {
    if (OperationType == Balance) {
        if (resultCode != kResultOk ||
            ShowMessageBox(operatorMessage_ + "\r\nРаспечатать?", MB_YESNO | MB_ICONINFORMATION) != IDYES) {
            return;
        }
    }
    Slip.AddHeader();
    // With a positive result the centre's message lacks the particulars, which the template gives.
    Slip.AddWrapped(TryStrToInt(ResponseCode).value_or(0) > 0 ? FilledScript() : chequeMessage_);
    Slip.AddFooter();
}

std::string TSKMethods::FilledScript() const {
    std::string text = StringReplaceAll(settings_.PrintScript, "%card%", intCard_);
    text = StringReplaceAll(text, "%terminal%", pcxTerminal_);
    text = StringReplaceAll(text, "%date%", TransDate + ' ' + TransTime);
    return StringReplaceAll(text, "%sum%", Format("%.2f", Sum));
}
