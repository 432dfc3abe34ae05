#include "ActiveX/VVPProtocol/untVVPMethods.h"

#include <algorithm>
#include <ranges>

#include "ActiveX/VVPProtocol/untVVPErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untChequeData.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/ui/KmxSelectString.h"
#include "common/ui/KmxWaitForm.h"

using enum TOperationType;

namespace {

// The payments that this programme took have its protocol's number as their kind.
constexpr int kThisProgramme = 41;
constexpr char kPointsReturned[] = "otAddBonusPayment";

bool IsOneOf(TOperationType type, std::initializer_list<TOperationType> types) {
    return std::ranges::find(types, type) != types.end();
}

std::string_view WaitMessage(TOperationType type) {
    switch (type) {
        case ActivateWithSum: return "Производится активизация карты с суммой. Подождите...";
        case Prepayment: return "Производится пополнение карты. Подождите...";
        case Balance: return "Производится запрос баланса. Подождите...";
        case BonusCardEntry: return "Производится ввод бонусной карты. Подождите...";
        case BonusPayment: return "Производится оплата бонусами. Подождите...";
        case BonusAccrual: return "Производится начисление бонусов. Подождите...";
        default: return {};
    }
}

// The library counts in hundredths of 32 bits: an amount beyond them must not reach it wrapped.
std::int32_t Hundredths(double amount) {
    return ToKopecksIn<std::int32_t>(amount);
}

}  // namespace

TVVPMethods::TVVPMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    Sum = 0.1;
}

void TVVPMethods::SetSum(double sum) {
    Sum = CheckedSum(sum, -kMaxSum);
}

void TVVPMethods::SetOperationType(TOperationType type) {
    AcceptOperationType(type, {ActivateWithSum, Prepayment, Balance, BonusCardEntry, BonusPayment, BonusAccrual,
                               BonusRefund, RestoreCard, LinkCard});
}

bool TVVPMethods::AccountHoldsCard() const {
    return IsOneOf(OperationType, {ActivateWithSum, Prepayment, BonusCardEntry});
}

void TVVPMethods::ApplySettings() {
    TMethodsAcquire::ApplySettings();
    dll_.SetDllName(PathAC);
    // A library that cannot be had now is loaded by the first operation that needs it, which reports why it cannot.
    dll_.LoadDll(true);
}

void TVVPMethods::PrepareOnLineAuthorization() {
    TMethodsAcquire::PrepareOnLineAuthorization();
    CheckState(TReportState::Closed);
    CheckPathAC();
    // A new object's operation is a card payment, which no setter has had the chance to refuse.
    SetOperationType(OperationType);
    dll_.SetDllName(PathAC);
    Slip.Clear();

    NeedReaderEntryDataTracks = NeedKeyboardEntryDataTracks = NeedBarcode = false;
    NeedAccount = AccountHoldsCard();
    NeedSumm = IsOneOf(OperationType, {ActivateWithSum, Prepayment});
    NeedReferenceNumber = OperationType == BonusRefund;
    NeedBonusCard = IsOneOf(OperationType, {Balance, BonusPayment, BonusAccrual});
    NeedWaresData = NeedPaymentsData = IsOneOf(OperationType, {BonusPayment, BonusAccrual});
    receipt_.clear();
    result_ = 0;
    AuthState = TAuthState::Prepared;
}

void TVVPMethods::DoOnLineAuthorization() {
    const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    if (const std::string_view message = WaitMessage(OperationType); !message.empty()) wait->SetMessage(message);
    LogWriteMode(Format("fOperationType: %d", static_cast<int>(OperationType)));
    if (IsOneOf(OperationType, {Balance, BonusPayment, BonusAccrual})) {
        IntCard = StripEntryMark(BonusCard);
        LogWriteMode(Format("IntCard length: %u", IntCard.size()));
    }
    FailingAsLinkError([this] { Run(); });

    ResponseCode = std::to_string(result_);
    if (result_ < 0) {
        // The library's own words, when it has any, stand in for the table's.
        RaiseProtocolError(VVPErrorTable, ResponseCode, {.Description = dll_.GetErrorText(result_)});
    }
    EndBonusOperation();
}

TVVPCustomer TVVPMethods::Customer(const std::string& card) const {
    return {card, std::to_string(UserIdentif)};
}

void TVVPMethods::Take(const TVVPReply& reply) {
    result_ = reply.Code;
    receipt_ = reply.Receipt;
}

void TVVPMethods::Run() {
    switch (OperationType) {
        case ActivateWithSum: {
            const std::int32_t amount = Hundredths(Sum);
            const TVVPActivation reply = dll_.Activation(Customer(Account), TVVPdll::kGiftCard, {}, amount);
            Take(reply);
            Sum = FromKopecks(reply.Amount.value_or(amount));
            break;
        }
        case Prepayment: Take(dll_.Deposit(Customer(Account), Hundredths(Sum))); break;
        case Balance: AskBalance(); break;
        case BonusCardEntry:
            result_ = 0;
            BonusCard = kStripeMark + Account;
            break;
        case BonusPayment:
            if (!PaymentsData.empty()) throw EErrorDrv(kResultUnknownError, {.Description = "Оплата уже присутствует"});
            LogWriteMode(OperationLog("otBonusPayment"));
            Pay(true);
            break;
        case BonusAccrual:
            LogWriteMode(OperationLog("otBonusNew"));
            result_ = 0;
            // What this programme's points have paid earns none.
            if (!ExtractPaymentsSum()) Pay(false);
            break;
        case BonusRefund: ReturnPoints(); break;
        case RestoreCard: {
            const std::string card = events_.ShowInputDialog(TInputDialog::Type, "Введите код новой карты");
            const std::string replacement = events_.ShowInputDialog(TInputDialog::Type, "Введите код замены");
            Take(dll_.Exchange(Customer(card), replacement));
            break;
        }
        case LinkCard: {
            const std::string card = events_.ShowInputDialog(TInputDialog::Type, "Введите код новой карты");
            const std::string existing = events_.ShowInputDialog(TInputDialog::Type, "Введите код существующей карты");
            Take(dll_.LinkCard(Customer(card), existing));
            break;
        }
        default: throw EErrorDrvProperty(kResultBadOperationType);
    }
}

void TVVPMethods::AskBalance() {
    if (BonusCard.empty()) throw EErrorDrv(kResultBadBonusCard, {.Description = "Бонусная карта не введена"});
    Take(dll_.Balance(Customer(IntCard)));
    if (result_ != kVVPNotActivated) return;

    // Either kind asks the host for the sum, and the cashier should not choose one for nothing.
    events_.CheckSink();
    const TActivationKind kind = ChooseActivationKind();
    const std::int32_t amount = Hundredths(RequestSummDialog());
    std::string friendCard;
    if (kind == TActivationKind::ReferAFriend) {
        friendCard = events_.ShowInputDialog(TInputDialog::Type, "Введите карту друга");
    }
    const char* name = kind == TActivationKind::Simple ? TVVPdll::kSimpleActivation : TVVPdll::kReferAFriend;
    const TVVPActivation reply = dll_.Activation(Customer(IntCard), name, friendCard, amount);
    Take(reply);
    Sum = FromKopecks(reply.Amount.value_or(amount));
    // Only an activation that took place costs the customer anything.
    if (result_ >= 0) {
        events_.RequestRegisterWare({.Name = "Оплата Стоимости активации карты", .ID = "0", .Price = Sum});
    }
}

TVVPMethods::TActivationKind TVVPMethods::ChooseActivationKind() const {
    const std::optional<int> id = SelectString({{"ОК", 0}, {"Приведи друга", 1}},
                                               "Карта не активирована! Выберите способ активации карты", true, 0);
    if (!id) throw EErrorDrv(kResultInterrupted);
    return static_cast<TActivationKind>(*id);
}

double TVVPMethods::RequestSummDialog() const {
    const std::optional<double> sum = events_.RequestSummDialog({.Prompt = "Введите сумму", .StepSum = 1});
    if (!sum) throw EAbort();
    return *sum;
}

std::string TVVPMethods::OperationLog(std::string_view name) const {
    return Format("%s: fIntCard:%s fUserIdentif:%d fSum: %s fWaresData: %s", name, MaskCardNumber(IntCard), UserIdentif,
                  std::to_string(ToKopecks(Sum)), WaresData);
}

void TVVPMethods::Pay(bool spend) {
    const TVVPPayment reply = dll_.Payment(Customer(IntCard), WaresData, PathAC, spend);
    Take(reply);
    if (reply.Answer) {
        Sum = FromKopecks(reply.Answer->Spent);
        Bonus = FromKopecks(reply.Answer->Earned);
        BonusAsDiscount = reply.Answer->BonusAsDiscount;
    }
    if (reply.ReferenceNumber) ReferenceNumber = *reply.ReferenceNumber;
}

void TVVPMethods::ReturnPoints() {
    LogWriteMode(Format("otAddBonusPayment: fIntCard:%s fUserIdentif:%d : %s fWaresData: %s fReferenceNumber:%s",
                        MaskCardNumber(IntCard), UserIdentif, std::to_string(ToKopecks(Sum)), WaresData,
                        ReferenceNumber));
    const TVVPCashBack reply = dll_.CashBack(Customer(IntCard), WaresData, PathAC, ReferenceNumber);
    result_ = reply.Code;
    // The library counts the points returned in whole ones.
    if (reply.Returned) Sum = *reply.Returned;
    if (result_ >= 0) receipt_ = kPointsReturned;
}

bool TVVPMethods::ExtractPaymentsSum() const {
    LogWriteMode("ExtractPaymentsSum...");
    const std::vector<TPaymentLine> lines = ReadPayments(PaymentsData);
    return std::ranges::any_of(std::views::reverse(lines), [](const TPaymentLine& line) {
        return line.Integer(TPaymentField::Kind) == kThisProgramme;
    });
}

void TVVPMethods::CreateSlip(int resultCode) {
    LogWriteMode(Format("CreateSlip...%d", resultCode));
    LogWriteMode("Balance: " + receipt_);
    Slip.AddHeader();
    if (resultCode == kResultOk) Slip.AddWrapped(receipt_);
    Slip.AddFooter();
}
