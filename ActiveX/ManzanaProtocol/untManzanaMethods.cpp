#include "ActiveX/ManzanaProtocol/untManzanaMethods.h"

#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/base/untTimeZone.h"
#include "common/ui/KmxSelectString.h"
#include "common/ui/KmxWaitForm.h"

using enum TOperationType;

namespace {

// A payment with points is marked by the protocol's own number.
constexpr int kPointsPayment = 35;
constexpr int kLastRequestID = 999999;

const char* WaitMessage(TOperationType operation) {
    switch (operation) {
        case Balance: return "Производится запрос баланса. Подождите...";
        case BonusCardEntry: return "Производится начисление бонуса. Подождите...";
        case BonusPayment: return "Производится оплата бонусом. Подождите...";
        case BonusAccrual: return "Производится закрытие чека. Подождите...";
        case CancelBonusPayment: return "Производится отмена оплаты бонусом. Подождите...";
        default: return "";
    }
}

double Total(const std::vector<TWareLine>& wares, TWareField field) {
    double total = 0;
    for (const TWareLine& ware : wares) total += ware.Number(field);
    return total;
}

double PaidWithPoints(const std::string& paymentsData) {
    double total = 0;
    for (const TPaymentLine& payment : ReadPayments(paymentsData)) {
        if (payment.Integer(TPaymentField::Kind) == kPointsPayment) total += payment.Number(TPaymentField::Sum);
    }
    return total;
}

}  // namespace

void TManzanaMethods::SetSum(double sum) {
    Sum = CheckedSum(sum, -kMaxSum);
}

void TManzanaMethods::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {Balance, BonusCardEntry, BonusCardBalance, BonusPayment, BonusAccrual,
                               CancelBonusPayment, BonusRefund, CancelBonusRefund});
}

void TManzanaMethods::ApplySettings() {
    TMethods::ApplySettings();
    requestCounter_.emplace(GetSettingsKey(), "ManzanaRequestID", 1, kLastRequestID);
    dateValue_.emplace(GetSettingsKey(), "DATE");
}

void TManzanaMethods::PrepareOnLineAuthorization() {
    TMethods::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    Slip.Clear();
    serverMessage_.clear();

    NeedReaderEntryDataTracks = NeedKeyboardEntryDataTracks = NeedAccount = false;
    NeedPaymentsData = true;
    if (OperationType == BonusCardEntry) ChooseEntryKind();
    NeedBarcode = NeedSumm = NeedReferenceNumber = false;
    SumWareCode.clear();
    CommissionWareCode.clear();
    NeedWaresData = OperationType == BonusCardBalance || OperationType == BonusPayment || OperationType == BonusAccrual;
    NeedBonusCard = NeedWaresData || OperationType == Balance || OperationType == BonusRefund;

    requestCounter_.value().Next();
    AuthState = TAuthState::Prepared;
}

void TManzanaMethods::ChooseEntryKind() {
    constexpr int kReader = static_cast<int>(TCardEntryKind::Reader);
    constexpr int kKeyboard = static_cast<int>(TCardEntryKind::Keyboard);
    const auto id =
        SelectString({{"Ридером", kReader}, {"Вручную", kKeyboard}}, "Выберите способ ввода карты", false, kReader);
    if (!id) throw EErrorDrv(kResultInterrupted);
    cardEntryKind_ = static_cast<TCardEntryKind>(*id);
    NeedReaderEntryDataTracks = id == kReader;
    NeedAccount = id == kKeyboard;
}

void TManzanaMethods::DoOnLineAuthorization() {
    // Only a closing cheque may be negative: that reports a return. Points paid below zero are no payment.
    if (OperationType == BonusPayment && Sum < 0) throw EErrorDrvProperty(kResultBadSum);
    {
        const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
        wait->SetMessage(WaitMessage(OperationType));
        FailingAsLinkError([this] { Perform(); });
    }
    if (ResponseCode != kManzanaSuccess) {
        throw EErrorDrv(kResultOutsideError,
                        {.Description = "Manzana Loyalty: " + serverMessage_, .Flags = kErrorPrintSlip});
    }
    EndBonusOperation();
    ReferenceNumber.clear();
    ResponseCode.clear();
}

void TManzanaMethods::Perform() {
    using enum TManzanaCheque::TKind;
    switch (OperationType) {
        case Balance: AskBalance(); break;
        case BonusCardEntry: EnterCard(); break;
        case BonusCardBalance:  // Here it totals the cheque.
            Sum = FromKopecks(ToKopecks(Total(ReadWares(WaresData), TWareField::DiscountedSum)));
            ResponseCode = kManzanaSuccess;
            break;
        case BonusPayment: PayWithPoints(); break;
        case BonusAccrual: SendCheque(Sum < 0 ? FiscalReturn : FiscalSale); break;
        // Points are spent only when the cheque closes, so there is nothing to take back.
        case CancelBonusPayment:
        case BonusRefund:
        case CancelBonusRefund: ResponseCode = kManzanaSuccess; break;
        default: break;
    }
}

void TManzanaMethods::EnterCard() {
    if (NeedReaderEntryDataTracks) BonusCard = kStripeMark + DataTrack2;
    if (NeedAccount) BonusCard = kStripeMark + Account;
    dateValue_.value().SetValue(GetIsoDateTime());
    ResponseCode = kManzanaSuccess;
}

void TManzanaMethods::AskBalance() {
    if (BonusCard.empty()) throw EErrorDrv(kResultBadBonusCard, {.Description = "Бонусная карта не введена!"});
    TakeAnswer(dataXchg_.GetBalance(Request()));
}

void TManzanaMethods::PayWithPoints() {
    if (cardEntryKind_ == TCardEntryKind::Keyboard) {
        throw EErrorDrv(kResultCardNotServed,
                        {.Description = "Нельзя произвести оплату бонусами, если карта была введена вручную!"});
    }
    SendCheque(TManzanaCheque::TKind::Soft, Sum);
}

void TManzanaMethods::SendCheque(TManzanaCheque::TKind kind, double pointsNow) {
    const std::vector<TWareLine> wares = ReadWares(WaresData);
    TakeAnswer(dataXchg_.ProcessCheque(Request(), {.Kind = kind,
                                                   .Number = ECRReceiptNumber,
                                                   .Summ = Total(wares, TWareField::FullSum),
                                                   .SummDiscounted = Total(wares, TWareField::DiscountedSum),
                                                   .PaidByBonus = PaidWithPoints(PaymentsData) + pointsNow,
                                                   .Wares = wares}));
}

TManzanaRequest TManzanaMethods::Request() const {
    return {.RequestID = requestCounter_.value().Value(),
            .DateTime = dateValue_.value().GetValue(),
            .POS = GetTerminalNumberText(0),
            .CardNumber = StripEntryMark(BonusCard),
            .TimeoutMs = ResponseTimeout * 1000u};
}

void TManzanaMethods::TakeAnswer(const TManzanaAnswer& answer) {
    ResponseCode = answer.ReturnCode;
    serverMessage_ = answer.Message;
    if (answer.Undecodable) {
        throw EErrorDrv(kResultServerLinkError,
                        {.Description = "Ошибка декодирования ответа сервера. " + *answer.Undecodable});
    }
    TransID = answer.TransactionID;
    Bonus = answer.ChargedBonus;
    balanceText_ = answer.Balance;
}

void TManzanaMethods::CreateSlip(int resultCode) {
    if (OperationType != Balance && OperationType != BonusAccrual) return;
    Slip.AddHeader();
    Slip.AddTwoColumnsWrap("Дата/Время:", FormatDateTime("dd.mm.yy", StrToDate(TransDate)) + '/' +
                                              FormatDateTime("hh:nn:ss", StrToTime(TransTime)));
    Slip.AddTwoColumnsWrap("Карта:", StripEntryMark(BonusCard));
    if (resultCode == kResultOk) {
        Slip.AddWrapped(serverMessage_);
        Slip.AddText(OperationType == Balance ? "БАЛАНС: " + balanceText_ : "ОПЕРАЦИЯ УСПЕШНО ЗАВЕРШЕНА");
    } else if (std::ssize(serverMessage_) > Slip.CharLineLength()) {
        Slip.AddWrapped("ОТКАЗ: " + serverMessage_);
    } else {
        Slip.AddTwoColumnsWrap("ОТКАЗ:", serverMessage_);
    }
    Slip.AddFooter();
}
