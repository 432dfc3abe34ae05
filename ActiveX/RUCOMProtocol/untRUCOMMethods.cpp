/*
 * Carries a card operation from the host to the terminal software and back, then onto the slip.
 * PrepareOnLineAuthorization decides which inputs the host must supply, DoOnLineAuthorization
 * sends the request through dll_, and TakeAnswer copies the reply into the fields that the host
 * reads. CreateSlip prints from those fields and from message_, balance_ and authorisedAmount_,
 * which hold the last answer, so it has to follow the operation it describes. The two report
 * endings print the terminal's journal instead.
 */
#include "ActiveX/RUCOMProtocol/untRUCOMMethods.h"

#include <cstdint>

#include "ActiveX/RUCOMProtocol/fmuRUCOMShowProperties.h"
#include "ActiveX/RUCOMProtocol/untRUCOMErrorConsts.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/methods/untChequeData.h"
#include "ActiveX/methods/untSlipBlocks.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"

using enum TOperationType;

namespace {

// Three operation types share the transaction type Balance. Code that must tell them apart, such
// as the early return for BonusCardEntry, therefore tests OperationType and not TransType.
constexpr TOwnOperation kOwnOperations[] = {{Prepayment, TTransType::TopUp},
                                            {Balance, TTransType::Balance},
                                            {BonusCardEntry, TTransType::Balance},
                                            {BonusCardBalance, TTransType::Balance},
                                            {BonusAccrual, TTransType::BonusAccrual}};
constexpr TCardTransTypes kTransTypes{.Others = kOwnOperations};

// A payment through this protocol earns no bonus unless its card is of another kind than the bonus and balance ones.
constexpr int kRucomPayment = 24;

// Null for a type without a title, such as BonusCardBalance; CreateSlip then leaves the title line
// out.
const char* OperationTitle(TOperationType type, bool bonusCard) {
    switch (type) {
        case Payment: return bonusCard ? "ОПЛАТА БОНУСОМ" : "ОПЛАТА";
        case Refund: return "ВОЗВРАТ";
        case CancelPayment: return "ОТМЕНА ОПЛАТЫ";
        case CancelRefund: return "ОТМЕНА ВОЗВРАТА";
        case Prepayment: return "ПОПОЛНЕНИЕ СЧЕТА";
        case Balance: return "ЗАПРОС БАЛАНСА";
        case BonusAccrual: return "НАЧИСЛЕНИЕ БОНУСОВ";
        default: return nullptr;
    }
}

std::string Amount(double sum) {
    return FormatWithDot("%.2f", sum);
}

}  // namespace

TRUCOMMethods::TRUCOMMethods(int deviceNumber) : TMethodsAcquire(deviceNumber) {
    Sum = 0.10;
    Currency = "643";
}

void TRUCOMMethods::SetOperationType(TOperationType type) {
    LogWriteMode(Format("SetOperationType(%d)", static_cast<int>(type)));
    AcceptOperationType(type, {Payment, Refund, CancelPayment, CancelRefund, Prepayment, Balance, BonusCardEntry,
                               BonusCardBalance, BonusAccrual});
}

void TRUCOMMethods::PrepareOnLineAuthorization() {
    BeginPreparation(kTransTypes);
    AuthorizationType = TAuthorizationType::ReaderPIN;
    // These are the same two transaction types for which TRUCOMdll::DoOperation sends the
    // original's reference; the two conditions have to stay in step.
    const bool original = TransType == TTransType::Refund || TransType == TTransType::Void;
    EndPreparation({.ReferenceNumber = original});
    if (OperationType == Prepayment) SumWareCode = settings_.WareCode;
    // An accrual asks for Sum as well, although the amount it sends is worked out from
    // PaymentsData.
    NeedSumm = OperationType != Balance && OperationType != BonusCardEntry && OperationType != BonusCardBalance;
    NeedPaymentsData = OperationType == BonusAccrual;
    NeedBonusCard = OperationType == BonusCardBalance || OperationType == BonusAccrual;
}

void TRUCOMMethods::DoOnLineAuthorization() {
    // Scope exits run in reverse order of declaration: TakeAnswer, declared further down, copies
    // the answer first, and the state is cleared last. Both also run when the operation throws.
    const ScopeExit done([this] { ClearAuthState(); });
    // Cleared before anything can fail, so that a slip never shows the message of an earlier
    // operation.
    message_.clear();
    MerchNumber.clear();
    ClearMerchantFields();
    Commission = Discount = Bonus = 0;
    if (OperationType == BonusCardEntry) {
        // The card goes with the next operation.
        BonusCard = " ";
        ReferenceNumber.clear();
        ResponseCode.clear();
        return;
    }
    const TRucomRequest request{TransType, Currency, OperationType == BonusAccrual ? AccrualAmount() : Sum};
    TRucomAnswer answer;
    // TakeAnswer copies the expiry back even when the terminal gave no answer. Starting from the
    // present value keeps it if DoOperation throws before it clears the field, for example while
    // connecting.
    answer.Expiry = CardExpDate;
    // A refusal arrives as an exception, yet the slip needs its message and response code, so the
    // answer is taken on the way out and not after the call.
    const ScopeExit take([&] { TakeAnswer(answer); });
    dll_.DoOperation(request, answer, ReferenceNumber);
}

void TRUCOMMethods::TakeAnswer(const TRucomAnswer& answer) {
    Bonus = answer.Bonus;
    CardExpDate = answer.Expiry;
    // Without a finished run the other fields of the answer are mere defaults; copying them would
    // wipe the values that stand. Bonus and expiry are exempt because DoOperation resets them
    // before the run.
    if (!answer.Answered) return;
    ResponseCode = answer.ResponseCode;
    SlipNumber = answer.Sequence;
    authorisedAmount_ = answer.AuthorisedAmount;
    balance_ = answer.Balance;
    CardType = answer.CardKind;
    CardNumber = answer.CardNumber;
    TransTime = answer.Time;
    TransDate = answer.Date;
    message_ = answer.Message;
    AuthCode = answer.AuthCode;
    TerminalID = answer.TerminalId;
}

// Adds up in whole kopecks the payments that earn a bonus. With 100.50 of kind 24 on card "02",
// 200.00 of kind 24 on card "04" and 50.25 of another kind, the first is skipped and 20000 + 5025
// = 25025 gives 250.25.
double TRUCOMMethods::AccrualAmount() const {
    std::int64_t kopecks = 0;
    for (const TPaymentLine& payment : ReadPayments(PaymentsData)) {
        const double sum = payment.Number(TPaymentField::Sum);
        if (payment.Integer(TPaymentField::Kind) == kRucomPayment) {
            const std::string kind = payment.Text(TPaymentField::CardKind);
            if (kind.empty() || kind == kBonusCard || kind == kBalanceCard) continue;
        }
        kopecks += ToKopecks(sum);
    }
    // Nothing to accrue on, be it no payments or skipped ones alone. The throw comes while the
    // request is being built, so the terminal is not started.
    if (kopecks == 0) throw EErrorDrv(kResultInterrupted);
    return FromKopecks(kopecks);
}

void TRUCOMMethods::CreateSlip(int resultCode) {
    const bool bonusCard = CardType == kBonusCard;
    const int width = Slip.CharLineLength();
    Slip.AddHeader();
    if (const char* title = OperationTitle(OperationType, bonusCard)) Slip.AddText(title);
    Slip.AddTwoColumnsWrap("Квит №", std::to_string(SlipNumber));
    Slip.AddTwoColumnsWrap("№ терминала:", TerminalID);
    Slip.AddTwoColumnsWrap("Дата/Время:", MomentText("dd.mm.yy", TransDate, TransTime, "/"));

    const std::string currency = CurrencyName(Currency);
    if (OperationType == Balance) {
        Slip.AddTwoColumnsWrap(bonusCard ? "Баланс (BNS):" : "Баланс (" + currency + "):", FloatToStr(balance_));
    } else if (OperationType == BonusAccrual) {
        // The amount that the terminal authorised, since Sum is not what an accrual sends.
        Slip.AddTwoColumnsWrap("Сумма (BNS):", Amount(authorisedAmount_));
    } else {
        Slip.AddTwoColumnsWrap("Сумма (" + currency + "):", Amount(Sum));
        if (bonusCard && Bonus > 0) Slip.AddTwoColumnsWrap("Сумма (BNS):", Amount(Bonus));
    }

    if (resultCode != kResultOk) {
        // A message longer than a whole line has no room beside its label, so it is wrapped
        // together with it; a shorter one goes into the second column.
        if (static_cast<int>(message_.size()) > width) {
            Slip.AddWrapped("ОТКАЗ: " + message_);
        } else {
            Slip.AddTwoColumnsWrap("ОТКАЗ:", message_);
        }
    } else if (!message_.empty()) {
        Slip.AddText(message_);
    }

    if (!CardNumber.empty()) {
        Slip.AddTwoColumnsWrap("Карта:", GetMaskedCardNumber());
        // An expiry that is empty or no date just drops its line. The terminal's "2512" has become
        // the first of December 2025 by now and prints as "12/25".
        if (const auto expiry = TryStrToDate(CardExpDate)) {
            Slip.AddTwoColumnsWrap("Действительна до:",
                                   FormatDateTime("mm", *expiry) + "/" + FormatDateTime("yy", *expiry));
        }
    }
    // A refused operation has nothing to sign for, and a balance inquiry moves no money.
    if (OperationType != Balance && resultCode == kResultOk) {
        Slip.AddTwoColumnsWrap("Код авторизации:", AuthCode);
        Slip.AddTwoColumnsWrap("Ссылочный номер:", ReferenceNumber);
        Slip.AddEmptyLine();
        Slip.AddEmptyLine();
        Slip.AddText(std::string(width, '_'));
        Slip.AddCentered("ПОДПИСЬ КЛИЕНТА");
    }
    Slip.AddFooter();
}

void TRUCOMMethods::PrepareProtocolForm(TfrmProtocolProp& form) {
    // The cast throws std::bad_cast for a form of another class. The handler holds `this`, so the
    // form must not call it once this object is gone.
    dynamic_cast<TfrmRUCOMShowProperties&>(form).OnShowConfig = [this] { dll_.ShowConfig(); };
}

// Uses the table from which DoOperation raises a refusal, so a stored response code and the thrown
// error agree.
int TRUCOMMethods::ResponseCodeToResult(const std::string& responseCode) const {
    return ProtocolErrorCode(kRucomErrors, responseCode);
}

void TRUCOMMethods::AddTerminalJournal() {
    const int width = Slip.CharLineLength();
    // Fetched before the heading is added, so a failed upload puts nothing on the slip. The lines
    // are cut for the slip's own width.
    const std::vector<std::string> journal = dll_.JournalUpload(static_cast<int>(ReportType), width);
    Slip.AddCentered("ЖУРНАЛ ОПЕРАЦИЙ");
    Slip.AddRule();
    for (const std::string& line : journal) Slip.AddText(line);
}

// The terminal's journal stands for the totals.
void TRUCOMMethods::EndTotalsReport() {
    AddTerminalJournal();
}

void TRUCOMMethods::EndSystemReport() {
    AddTerminalJournal();
}
