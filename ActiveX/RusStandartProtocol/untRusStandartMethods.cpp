#include "ActiveX/RusStandartProtocol/untRusStandartMethods.h"

#include "ActiveX/RusStandartProtocol/untRusStandartErrorConsts.h"
#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/CUErrors.h"
#include "common/KmxLog.h"
#include "common/KmxNumUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/KmxWaitForm.h"

using enum TOperationType;

namespace {

constexpr int kLastAgentTransId = 2147483647;
constexpr int kPayIdDecimals = 10;
constexpr char kBank[] = "ЗАО \"Банк Русский Стандарт\"";

// The top-up card's value, as the host asks the cashier for it.
const TSumQuestion kTopUpSum{.Param = "Пополнение",
                             .Prompt = "Сумма от 500 до 15000",
                             .MinSum = 500,
                             .MaxSum = 15000,
                             .DefaultSum = 500,
                             .StepSum = 1};

// ServicePayID: the card, the moment of the check and the card's value.
std::vector<std::string> PayIdFields(const std::string& payId) {
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        const size_t comma = payId.find(',', start);
        fields.push_back(payId.substr(start, comma - start));
        if (comma == payId.npos) return fields;
        start = comma + 1;
    }
}

// With its card's number hidden.
std::string LoggedPayId(const std::string& payId) {
    const size_t comma = payId.find(',');
    return MaskCardNumber(payId.substr(0, comma)) + (comma == payId.npos ? "" : payId.substr(comma));
}

std::unique_ptr<TKmxWaitForm> ShowWait(const std::string& message) {
    auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    wait->SetMessage(message);
    return wait;
}

}  // namespace

TRusStandartMethods::TRusStandartMethods(int deviceNumber) : TMethodsServPayment(deviceNumber) {
    NeedCommitPayment = true;
}

void TRusStandartMethods::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {ServicePayment, ConfirmServicePayment, EndConfirmation});
}

void TRusStandartMethods::ApplySettings() {
    TMethodsServPayment::ApplySettings();
    agentTransId_.emplace(GetSettingsKey(), "AgentTransID", 1, kLastAgentTransId);
}

void TRusStandartMethods::PrepareOnLineAuthorization() {
    TMethods::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    SetOperationType(OperationType);
    if (settings_.URL.empty()) throw EErrorDrv(kResultBadSettings, {.Extra = " Не задан IP-адрес сервера!"});
    Slip.Clear();
    agentTransId_->Next();

    NeedReferenceNumber = NeedKeyboardEntryDataTracks = NeedReaderEntryDataTracks = NeedAccount = NeedSumm = false;
    NeedBarcode = OperationType == ServicePayment;
    NeedServicePayID = OperationType == ConfirmServicePayment;
    // Not a reader's entry, so that the frame leaves the track alone.
    AuthorizationType = TAuthorizationType::KeyboardSignature;
    if (OperationType == ServicePayment) TransType = TTransType::ServicePayment;
    if (OperationType == ConfirmServicePayment) TransType = TTransType::ServicePaymentConfirmation;
    cardWord_ = settings_.FixSumm ? "" : "Пополняемой ";
    AuthState = TAuthState::Prepared;
}

void TRusStandartMethods::DoOnLineAuthorization() {
    Slip.Clear();
    if (OperationType == ServicePayment) SellCard();
    if (OperationType == ConfirmServicePayment) ActivateCard();
    EndOperation();
}

void TRusStandartMethods::EndOperation() {
    RaiseDriverError(kTextOperationEnded, kErrorOperationEnded);
}

void TRusStandartMethods::RaiseGatewayError(const TRusStandartVerdict& error) {
    if (StrToInt(error.Code) != 0)
        RaiseProtocolError(kRusStandartErrors, error.Code, {.Description = error.Description});
}

void TRusStandartMethods::SellCard() {
    TRusStandartCheck check;
    {
        const auto wait =
            ShowWait("Производится запрос информации по " + cardWord_ + "Предоплаченной карте. Подождите...");
        check = FailingAsLinkError([&] { return dataXchg_.OnLineGetInfoRusStandart(settings_, TimeoutMs(), Barcode); });
    }
    Sum = check.Amount;
    Commission = check.Commission;
    RaiseGatewayError(check.Error);

    const TDateTime now = Now();
    std::string payId = Barcode + ',' + DateToStr(now) + ' ' + TimeToStr(now);
    // The host reads it back for the activation, also when the customer does not sign.
    ServicePayID = payId;
    int reward = 0;
    if (settings_.FixSumm) {
        reward = settings_.FixedCardReward(Sum);
    } else {
        const std::optional<double> sum = host_.RequestSummDialog(kTopUpSum);
        if (!sum) throw EAbort();
        Sum = *sum;
        reward = settings_.Reward;
        PrintSlip();
        if (ShowMessageBox("Покупатель подписал чек подтверждающий Первоначальный Лимит карты?",
                           MB_YESNO | MB_ICONINFORMATION) != IDYES) {
            EndOperation();
        }
    }
    payId += ',' + FloatToStrSep('.', 2, -1, Sum);
    ServicePayID = payId;

    // A card whose value the host has not taken must not get as far as its activation.
    if (!RegisterWare("Оплата Стоимости " + cardWord_ + "Предоплаченной Карты", settings_.DefSumWareCode, Sum, payId)) {
        throw EErrorDrv(kResultInterrupted);
    }
    const double fee = reward + Commission;
    RegisterWare(FloatToStr(fee) +
                     " рублей - размер вознаграждения, включающий вознаграждение платежного агента, при этом "
                     "вознаграждение платежного агента составляет " +
                     std::to_string(reward) + " рублей.",
                 settings_.DefCommissionWareCode, fee, payId);
}

bool TRusStandartMethods::RegisterWare(const std::string& name, const std::string& id, double price,
                                       const std::string& payId) const {
    return host_.RequestRegisterWare(
        {.Name = name, .ID = id, .Price = price, .ServicePayID = payId, .LoggedPayID = LoggedPayId(payId)});
}

std::optional<int> TRusStandartMethods::JournalledResult(const std::string& payId) const {
    for (const auto& [journalled, result] : journal_) {
        if (SameText(journalled, payId)) return result;
    }
    return std::nullopt;
}

void TRusStandartMethods::ActivateCard() {
    LogWriteMode("Commit payment...");
    const std::string payId = ServicePayID;
    // Without a card the gateway would be asked to activate none, and might say it has.
    if (PayIdFields(payId)[0].empty()) throw EErrorDrv(kResultBadServicePayID);
    if (const std::optional<int> result = JournalledResult(payId)) {
        if (*result == kResultOk) EndOperation();
        throw EErrorDrv(*result);
    }
    const std::vector<std::string> fields = PayIdFields(payId);
    Sum = fields.size() < 3 ? 0 : ParseAmount(fields[2], kPayIdDecimals, true, 0);
    // Whatever the answer lacks must not come from the previous customer's card.
    CardNumber = fields[0];
    CardExpDate.clear();

    auto wait = ShowWait("Производится Активация " + cardWord_ +
                         "Предоплаченной карты через кассовое решение Агента. Подождите...");
    try {
        TRusStandartActivation values{.Amount = Sum,
                                      .Commission = Commission,
                                      .CardNumber = CardNumber,
                                      .CardExpDate = CardExpDate,
                                      .AuthCode = AuthCode,
                                      .TransDate = TransDate};
        const std::int64_t transactionId = DosTimeTransactionNumber(Now(), agentTransId_->Value());
        dataXchg_.OnLineAppendingRusStandart(settings_, TimeoutMs(), fields[0], transactionId, values);
        Sum = values.Amount;
        Commission = values.Commission;
        CardNumber = values.CardNumber;
        CardExpDate = values.CardExpDate;
        AuthCode = values.AuthCode;
        TransDate = values.TransDate;
        if (StrToInt(values.Error.Code) != 0) {
            LogWriteMode("Error OnLineAppendingRusStandart: " + values.Error.Code);
            RaiseGatewayError(values.Error);
        }
        wait.reset();
        PrintSlip();
        journal_.emplace_back(payId, kResultOk);
    } catch (const EErrorDrv& error) {
        LogWriteMode(std::string("EErrorDrv: ") + error.what());
        journal_.emplace_back(payId, error.Code);
        throw;
    } catch (const std::exception& failure) {
        LogWriteMode(std::string("Exception: ") + failure.what());
        journal_.emplace_back(payId, kResultOutsideError);
        throw EErrorDrv(kResultServerLinkError, {.Extra = std::string(": ") + failure.what()});
    }
}

void TRusStandartMethods::PrintSlip() {
    CreateSlip(kResultOk);
    TSlip logged = Slip;
    logged.Clear();
    FillSlip(logged, MaskCardNumber(Barcode), MaskCardNumber(CardNumber));
    host_.PrintSlip(logged.Text());
}

void TRusStandartMethods::CreateSlip(int resultCode) {
    Slip.Clear();
    if (resultCode == kResultOk) FillSlip(Slip, Barcode, CardNumber);
}

void TRusStandartMethods::FillSlip(TSlip& slip, const std::string& barcode, const std::string& cardNumber) const {
    const std::string& w = cardWord_;
    const std::string nominative = StringReplaceAll(w, "ой", "ая");
    const std::string sum = FloatToStr(Sum);
    const std::string date = "Дата активации " + w + "Предоплаченной карты: " + TransDate;
    slip.AddHeader();
    if (OperationType == ServicePayment) {
        slip.AddWrappedCentered(
            std::string("ЧЕК, подтверждающий Первоначальный Лимит Пополняемой предоплаченной карты ") + kBank);
        slip.AddEmptyLine();
        slip.AddWrapped(date);
        slip.AddEmptyLine();
        slip.AddWrapped(nominative + "Предоплаченная карта");
        slip.AddText("АКТИВИРОВАНА");
        slip.AddEmptyLine();
        slip.AddWrapped("Лимит " + w + "Предоплаченной карты: " + sum + " рубли РФ");
        slip.AddEmptyLine();
        slip.AddWrapped("Валюта: рубли РФ (643)");
        slip.AddEmptyLine();
        slip.AddWrapped("Номер " + w + "Предоплаченной карты: " + barcode);
        slip.AddEmptyLine();
        AddSignature(slip, "ПОДПИСЬ КЛИЕНТА");
    } else {
        slip.AddCentered("ON LINE");
        slip.AddCentered("ЧЕК АКТИВАЦИИ");
        slip.AddWrappedCentered(w + "Предоплаченной карты, выпущенной " + kBank);
        slip.AddEmptyLine();
        slip.AddWrapped(date);
        slip.AddEmptyLine();
        slip.AddText(nominative + "Предоплаченная карта");
        slip.AddText("АКТИВИРОВАНА");
        slip.AddEmptyLine();
        slip.AddText("Лимит " + w + "Предоплаченной карты:");
        slip.AddText(sum + " рубли РФ");
        slip.AddEmptyLine();
        slip.AddText("Валюта: рубли РФ (643)");
        slip.AddEmptyLine();
        slip.AddText("Номер " + w + "Предоплаченной карты:");
        slip.AddText(cardNumber);
        slip.AddEmptyLine();
        slip.AddText("Код Авторизации: " + AuthCode);
        slip.AddEmptyLine();
        slip.AddWrapped("Подписывая Чек Вы соглашаетесь с Условиями обслуживания предоплаченных карт");
        slip.AddEmptyLine();
        AddSignature(slip, "ПОДПИСЬ КЛИЕНТА");
        slip.AddEmptyLine();
        AddSignature(slip, "ПОДПИСЬ КАССИРА");
    }
    slip.AddFooter();
}
