#include "ActiveX/SSBProtocol/untSSBMethods.h"

#include <cmath>

#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untChequeData.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/ui/KmxMessageBox.h"

using enum TOperationType;

void TSSBMethods::SetOperationType(TOperationType type) {
    AcceptOperationType(
        type, {Balance, BonusCardEntry, BonusCardBalance, BonusPayment, BonusAccrual, CancelBonusPayment, BonusRefund});
}

void TSSBMethods::ApplySettings() {
    TMethods::ApplySettings();
    dll_.ApplySettings(PathAC);
}

void TSSBMethods::PrepareOnLineAuthorization() {
    TMethods::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    CheckPathAC();
    // A new object's operation is a card payment, which no setter has had the chance to refuse.
    SetOperationType(OperationType);
    dll_.SetDllName(PathAC);
    Slip.Clear();
    card_ = TSSBCard();
    operatorMessage_.clear();
    chequeMessage_.clear();

    NeedSumm = false;
    NeedBonusCard = OperationType != BonusCardEntry;
    NeedWaresData = NeedPaymentsData =
        OperationType == BonusPayment || OperationType == BonusAccrual || OperationType == BonusRefund;
    EndPreparation({.ReferenceNumber = OperationType == CancelBonusPayment || OperationType == BonusRefund});
}

void TSSBMethods::DoOnLineAuthorization() {
    ResponseCode.clear();
    if (AuthState == TAuthState::Checked) {
        // The second call returns the accrual that the first one took, whatever the host has written since.
        OperationType = BonusAccrual;
        Sum = accrualReturnSum_;
    } else if (OperationType == BonusAccrual && IsReturn()) {
        // Only the sum tells that an accrual is returned, so the host is asked for its reference number in a call
        // between.
        LogWriteMode("Sum < 0");
        accrualReturnSum_ = Sum;
        NeedReferenceNumber = true;
        AuthState = TAuthState::Checked;
        return;
    }

    Exchange(Texts().Wait, "Сбербанк Спасибо", [this] { return ExchangeByType(); });
}

bool TSSBMethods::IsReturn() const {
    return OperationType == BonusRefund || Sum < 0;
}

TSSBMethods::TTexts TSSBMethods::Texts() const {
    constexpr char kAskingBalance[] = "Производится запрос баланса. Подождите...";
    switch (OperationType) {
        case Balance: return {kAskingBalance, "ЗАПРОС БАЛАНСА"};
        case BonusCardBalance: return {kAskingBalance};
        case BonusPayment: return {"Производится оплата бонусом. Подождите...", "ОПЛАТА БОНУСОМ"};
        case BonusAccrual:
            if (IsReturn()) return {"Производится возврат начисления бонусов. Подождите...", "ВОЗВРАТ НАЧИСЛ. БОНУСОВ"};
            return {"Производится начисление бонусов. Подождите...", "НАЧИСЛЕНИЕ БОНУСОВ"};
        case CancelBonusPayment: return {"Производится отмена оплаты бонусом. Подождите...", "ОТМЕНА ОПЛАТЫ БОНУСОМ"};
        case BonusRefund: return {"Производится возврат оплаты бонусом. Подождите...", "ВОЗВРАТ ОПЛАТЫ БОНУСОМ"};
        default: return {"Производится ввод бонусной карты. Подождите..."};
    }
}

TPcxResult TSSBMethods::ExchangeByType() {
    if (OperationType == BonusCardEntry) {
        EnterCard();
        return {};
    }

    const std::string identity = StripEntryMark(BonusCard);
    LogWriteMode(Format("IntCard length: %u", identity.size()));
    card_ = TSSBCard(OperationType == Balance && BonusCard.empty() ? ReadCard() : identity);
    switch (OperationType) {
        case Balance:
        case BonusCardBalance: return AskBalance();
        case CancelBonusPayment: return dll_.Reverse(card_.ForCentre(), ReferenceNumber);
        default: return SendCheque();
    }
}

std::string TSSBMethods::ReadCard() {
    const TSSBCardReading reading = dll_.EnterBonusCard();
    ResponseCode = std::to_string(reading.Code);
    reading.Check();
    return reading.Identity;
}

void TSSBMethods::EnterCard() {
    if (BonusCard.empty()) {
        BonusCard = kStripeMark + ReadCard();
    } else {
        LogWriteMode("EnterBonusCardAutomatically: " + MaskCardNumber(BonusCard));
    }
}

TPcxResult TSSBMethods::AskBalance() {
    const TSSBCardInfo info = dll_.GetCardInfo(card_);
    ResponseCode = std::to_string(info.Result.Code);
    operatorMessage_ = info.OperatorMessage;
    chequeMessage_ = info.ChequeMessage;
    Sum = info.Total;
    if (OperationType == BonusCardBalance && info.Result.Succeeded()) {
        if (!info.Active) throw EErrorDrv(kResultCardNotServed, {"Карта не активна!"});
        Sum = info.Available;
    }
    return info.Result;
}

TPcxResult TSSBMethods::SendCheque() {
    const TSSBCheque cheque{
        .OperationType = OperationType,
        .IsReturn = IsReturn(),
        .Amount = std::abs(GetSum()),
        .Currency = Currency,
        .WaresData = WaresData,
        .PaymentsData = PaymentsData,
        .ReceiptNumber = ECRReceiptNumber,
        .ReferenceNumber = ReferenceNumber,
    };
    const TPcxChequeAnswer answer = dll_.Execute(card_, cheque);
    TakeChequeAnswer(answer);
    CardNumber = card_.MaskedNumber;
    return answer.Result;
}

void TSSBMethods::CreateSlip(int resultCode) {
    if (AuthState == TAuthState::Checked) return;
    if (OperationType == Balance) {
        const std::string question = chequeMessage_ + "\r\n" + operatorMessage_ + "\r\nРаспечатать?";
        if (resultCode != kResultOk || ShowMessageBox(question, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
    }
    Slip.AddHeader();
    if (const std::string_view title = Texts().SlipTitle; !title.empty()) Slip.AddText(title);
    // With a positive result the centre's message lacks the particulars.
    if (TryStrToInt(ResponseCode).value_or(0) > 0) AddTransactionLines();
    Slip.AddWrapped(chequeMessage_);
    Slip.AddFooter();
}

void TSSBMethods::AddTransactionLines() {
    Slip.AddWrapped("Карта: " + card_.MaskedNumber);
    Slip.AddWrapped("Терминал: " + pcxTerminal_);
    Slip.AddWrapped("Дата и время: " + TransDate);
    if (OperationType == BonusRefund) {
        Slip.AddWrapped(Format("Сумма возврата: %.2f", std::abs(Sum)));
    } else if (OperationType == BonusAccrual && IsReturn()) {
        Slip.AddWrapped(Format("Сумма чека, включая возврат скидки по списанию \"Спасибо\": %.2f", -Sum));
    } else {
        Slip.AddWrapped(Format("Сумма покупки: %.2f", Sum));
    }
}
