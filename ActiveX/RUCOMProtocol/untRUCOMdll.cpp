/*
 * Runs operations as an exchange of tagged fields over two automation objects: control_ checks the
 * device and the link, operation_ holds the fields and does the run. The request and the answer
 * share one set of fields, so DoOperation clears it, fills it, runs, and then reads it, in that
 * order. Failed automation calls in an operation become EErrorDrv. The response code is turned
 * into an error last of all, when the answer and the new reference number are already filled in.
 */
#include "ActiveX/RUCOMProtocol/untRUCOMdll.h"

#include <windows.h>

#include <algorithm>
#include <span>

#include "ActiveX/RUCOMProtocol/untRUCOMErrorConsts.h"
#include "ActiveX/RUCOMProtocol/untRUCOMFields.h"
#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxHex.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"
#include "common/ui/Application.h"
#include "common/ui/ForegroundGuard.h"

namespace {

// The fields, by their tags.
enum : int {
    kOperationCode = 0xC0,
    kCurrency = 0x5F2A,
    // Goes out as the requested amount and comes back as the authorised one; for a balance inquiry
    // the returned value is taken as the balance.
    kAmount = 0x9F02,
    kFixedD0 = 0xD0,
    kOriginal = 0xD1,
    kResponseCode = 0x8A,
    kMessage = 0xC1,
    kAuthCode = 0x89,
    kSequence = 0x9F41,
    kDate = 0x9A,
    kTime = 0x9F21,
    kCardNumber = 0x5A,
    kTerminalId = 0x9F1C,
    kExpiry = 0x5F24,
    kCardKind = 0xC3,
    kBonus = 0xC8,
    kBalance = 0xCE,
};

constexpr DWORD kSettleMs = 1000;
constexpr char kRunText[] = "Производится авторизация";

// The terminal's own statuses of a run, in the low bits of the failure's code.
constexpr long kCodeBits = 0x7FFFFFF;
// Compared after masking with kCodeBits, which drops the failure bit: 0x80040006 leaves 0x40006.
constexpr long kRunCancelled = 0x40006;
constexpr long kRunNoLink = 0x40003;

// The code goes into the operation field and becomes the middle part of the reference number. A
// type outside the list throws, and DoOperation asks for the code before it connects, so the
// terminal is left alone.
const char* OperationCode(TTransType type) {
    switch (type) {
        case TTransType::Sale: return "00";
        case TTransType::TopUp: return "02";
        case TTransType::BonusAccrual: return "F0";
        case TTransType::Refund: return "05";
        case TTransType::Void: return "06";
        case TTransType::Balance: return "03";
        default: throw EErrorDrvProperty(-1006);
    }
}

// What the operator reads of a refusal: the terminal's message, or the meaning of some of its codes.
std::string Description(const std::string& responseCode, const std::string& message) {
    // For E1, E5 and E6 the terminal's message is kept in brackets; the other listed codes replace
    // it. This text serves the raised error alone: answer.Message keeps what the terminal said.
    const std::pair<const char*, std::string> kTexts[] = {
        {"E1", "Отсутствует необходимый тэг (" + message + ")"},
        {"E5", "Карта в стоп-листе (" + message + ")"},
        {"E6", "Ошибка при выполнении операции (" + message + ")"},
        {"E2", "PINPAD не обладает возможностью ввода магнитной полосы"},
        {"E3", "Клиент отказался от проведения операции"},
        {"E4", "Тайм-аут при выполнении операции"},
        {"E7", "Ошибка при записи в журнал"},
    };
    for (const auto& [code, text] : kTexts) {
        if (responseCode == code) return text;
    }
    return message;
}

}  // namespace

TRUCOMdll::~TRUCOMdll() {
    // An exception that left a destructor would end the program, so a failed disconnect is only
    // logged.
    try {
        Disconnect();
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
}

void TRUCOMdll::Connect() {
    const auto create = [](const char* progId, const char* extra) {
        try {
            return TOleObject::Create(progId);
        } catch (const std::exception&) {
            throw EErrorDrv(kResultLibraryError, {.Extra = extra});
        }
    };
    // Each object is created once and kept. If the second creation fails, the first object stays
    // and the next Connect tries the missing one again.
    if (!control_) control_ = create("RuCom.Control", " (не удалось загрузить интерфейс IControl)");
    if (!operation_) operation_ = create("RuCom.Operation", " (не удалось загрузить интерфейс IOperation)");
    try {
        // The handle's significant bits fit in 32, so the narrowing to int loses nothing. A
        // failure here is logged and the connection goes on without the window.
        operation_.Put("winHandle", static_cast<int>(reinterpret_cast<INT_PTR>(ApplicationHandle())));
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
    // The pause is made on every Connect, also when both objects existed before.
    WaitHandlingMessages(nullptr, kSettleMs);
}

void TRUCOMdll::Disconnect() {
    // Releases both objects even if the call below throws; the next Connect then creates them
    // afresh.
    const ScopeExit release([this] {
        control_.Reset();
        operation_.Reset();
    });
    if (control_) control_.Call("Disconnect");
}

void TRUCOMdll::ShowConfig() {
    Connect();
    FailingWith(kResultLibraryError, [&] { control_.Call("ShowConfig"); });
}

std::string TRUCOMdll::FieldGet(int tag) const {
    return Trim(FailingWith(kResultLibraryError, [&] { return operation_.Call("FieldGet", tag).AsString(); }));
}

void TRUCOMdll::FieldSet(int tag, const std::string& value) const {
    // Both arguments go by reference, so they need variables that live until the call returns.
    TVariant number = tag, text = value;
    FailingWith(kResultLibraryError, [&] { operation_.Call("FieldSet", ByRef(number), ByRef(text)); });
}

void TRUCOMdll::Clear() const {
    FailingWith(kResultLibraryError, [&] { operation_.Call("Clear"); });
}

void TRUCOMdll::CheckPinPad() const {
    int state = 0;
    try {
        state = control_.Call("CheckPinPad").AsInteger();
    } catch (const std::exception& failure) {
        throw EErrorDrv(kResultLibraryError, {.Extra = std::string(": ") + failure.what()});
    }
    // Only the lowest bit counts: a state of 3 passes, a state of 2 is refused.
    if (!(state & 1)) throw EErrorDrv(kResultNoPINPad);
}

void TRUCOMdll::CheckConnection() const {
    try {
        control_.Call("CheckConnection", 0);
    } catch (const std::exception& failure) {
        throw EErrorDrv(kResultServerLinkError, {.Extra = std::string(": ") + failure.what()});
    }
}

void TRUCOMdll::Run() const {
    // Failures of the run ask for a slip through kErrorPrintSlip; those of the checks before it do
    // not.
    const auto fail = [](int code, const std::exception& failure) {
        return EErrorDrv(code, {.Extra = std::string(": ") + failure.what(), .Flags = kErrorPrintSlip});
    };
    TVariant text = std::string(kRunText);
    try {
        operation_.Call("Run", ByRef(text));
    } catch (const EOleException& failure) {
        // The code tells an operator's cancellation and a missing link to the bank from other
        // failures. This handler has to stand before the general one, as handlers are tried in
        // order.
        switch (failure.ErrorCode & kCodeBits) {
            case kRunCancelled: throw fail(kResultInterrupted, failure);
            case kRunNoLink: throw fail(kResultBankUnreachable, failure);
            default: throw fail(kResultLibraryError, failure);
        }
    } catch (const std::exception& failure) {
        throw fail(kResultLibraryError, failure);
    }
}

void TRUCOMdll::DoOperation(const TRucomRequest& request, TRucomAnswer& answer, std::string& referenceNumber) {
    const char* code = OperationCode(request.TransType);
    Connect();
    const TForegroundGuard foreground;
    // Reset after connecting and before the checks, so a failed check leaves no bonus or expiry of
    // another card.
    answer.Bonus = 0;
    answer.Expiry.clear();
    CheckPinPad();
    CheckConnection();
    Clear();

    FieldSet(kOperationCode, code);
    FieldSet(kCurrency, request.Currency);
    // The amount travels in minor units without a point: 12.34 is sent as "1234".
    FieldSet(kAmount, std::to_string(ToKopecks(request.Amount)));
    FieldSet(kFixedD0, "80");
    if (request.TransType == TTransType::Refund || request.TransType == TTransType::Void) {
        // Must be read before the run, because the same variable takes the new operation's
        // reference further down.
        FieldSet(kOriginal, OriginalTransaction(referenceNumber));
    }

    Run();
    // Set before the first field is read. Should a later read or the second run throw, the caller
    // still takes what has been filled so far.
    answer.Answered = true;
    answer.ResponseCode = FieldGet(kResponseCode);
    // The terminal has put the operation off, or wants its sums looked at: it finishes it on a second run.
    if (answer.ResponseCode.size() == 2 && answer.ResponseCode[0] == 'F') {
        Run();
        answer.ResponseCode = FieldGet(kResponseCode);
    }

    answer.Message = DecodedHex(FieldGet(kMessage));
    const std::string description = Description(answer.ResponseCode, answer.Message);
    answer.AuthCode = DecodedHex(FieldGet(kAuthCode));
    const std::string sequence = FieldGet(kSequence);
    const std::string date = FieldGet(kDate);
    const std::string time = FieldGet(kTime);
    answer.Sequence = TryStrToInt(sequence).value_or(0);
    // Built from the raw texts, before they become the locale's: sequence "000123", code "00",
    // date "250131" and time "142530" give "000123,00,250131142530". A later refund hands this
    // back to OriginalTransaction. It is written for refused operations too.
    referenceNumber = sequence + "," + code + "," + date + time;
    answer.Date = DateText(date);
    answer.Time = TimeText(time);
    // Turns the terminal's filler into the usual mask: "411111FFFFFF1111" becomes
    // "411111******1111".
    answer.CardNumber = StringReplaceAll(FieldGet(kCardNumber), "F", "*");
    answer.TerminalId = FieldGet(kTerminalId);
    answer.AuthorisedAmount = FromMinorUnits(FieldGet(kAmount));
    answer.Balance = request.TransType == TTransType::Balance ? answer.AuthorisedAmount : 0;
    answer.Expiry = ExpiryText(FieldGet(kExpiry));
    answer.CardKind = FieldGet(kCardKind);

    // The card kind is known only from the answer, so this refusal can come no earlier than after
    // the run.
    if (answer.CardKind == kDiscountCard) {
        throw EErrorDrv(kResultBadSettings, {.Extra = " (работа с дисконтными картами не поддерживается)"});
    }
    // Overrides the balance set above: for a bonus card it comes from its own field, also in a
    // balance inquiry.
    if (answer.CardKind == kBonusCard) {
        answer.Bonus = FromMinorUnits(FieldGet(kBonus));
        answer.Balance = FromMinorUnits(FieldGet(kBalance));
    }
    if (answer.CardKind == kBalanceCard) answer.Balance = FromMinorUnits(FieldGet(kBalance));

    // Last on purpose: a refusal throws here, and anything placed after it would be lost to the
    // caller.
    RaiseProtocolError(kRucomErrors, answer.ResponseCode, {.Description = description});
}

std::vector<std::string> TRUCOMdll::JournalUpload(int reportType, int width) {
    Connect();
    Clear();
    CheckPinPad();
    const TForegroundGuard foreground;
    // Report type 0 asks for mode 0x11, type 1 for 0x81, and any other value for 0.
    TVariant mode = reportType == 0 ? 0x11 : reportType == 1 ? 0x81 : 0;
    const std::string journal =
        FailingWith(kResultLibraryError, [&] { return operation_.Call("JournalUpload", ByRef(mode)).AsString(); });
    return JournalLines(journal, width);
}
