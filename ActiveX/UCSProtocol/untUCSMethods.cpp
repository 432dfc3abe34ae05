#include "ActiveX/UCSProtocol/untUCSMethods.h"

#include <algorithm>

#include "ActiveX/UCSProtocol/fmuUCSmenu.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/Application.h"
#include "common/ui/KmxMessageBox.h"

namespace {

// How long the terminal wants between two requests.
constexpr DWORD kAfterCommandMs = 10000;
constexpr DWORD kAfterRegistrationMs = 3000;
constexpr DWORD kAfterErrorMs = 17000;

constexpr size_t kReferenceLength = 12;
constexpr int kAmountDigits = 12;

struct TLibraryResult {
    int Result;
    const char* Description;  // Empty for the common text.
};

// The library's results that end a command in failure; any other ends it normally.
constexpr TLibraryResult kFailures[] = {
    {-1, "Потеряна связь с терминалом"},
    {1, "Объект микромодуля не инициализирован"},
    {2, ""},
    {3, "Недопустимая команда"},
    {4, "Неразрешённая комбинация параметров"},
    {5, "Не завершена сессия с предыдущим TId"},
    {6, "Сбой создания необходимых коммуникаций"},
    {7, "Параллельный вызов"},
    {8, "Сбой запуска"},
    {10, "Неуспешное завершение последовательности"},
};

void CheckLibraryResult(int result) {
    const auto failure = std::ranges::find(kFailures, result, &TLibraryResult::Result);
    if (failure != std::end(kFailures)) throw EErrorDrv(kResultNoLink, {.Description = failure->Description});
}

std::pair<std::string, std::string> SplitCardDetails(const std::string& details) {
    const size_t sign = details.find('=');
    if (sign == std::string::npos) return {details, ""};
    return {details.substr(0, sign), details.substr(sign + 1)};
}

}  // namespace

void TUCSMethods::BeginOperation(const std::string& name) {
    LogWriteMode("Начало операции...", TLogMode::DateTime);
    dll_.SetDllName(PathAC);
    dll_.CfgPath = settings_.CfgPath;
    if (!name.empty()) {
        waitWindow_ = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
        waitWindow_->SetText("Выполняется операция. Подождите...");
        waitWindow_->SetMessage(name);
    }
    receiptText_.clear();
}

void TUCSMethods::EndOperation() {
    waitWindow_.reset();
    LogWriteMode("Операция завершена.", TLogMode::DateTime);
}

void TUCSMethods::HandleResponse(const TUCSCommand& answer) {
    const std::string& data = answer.Data;
    if (answer.Is('2', '2')) {
        gotEncashmentAnswer_ = true;
    } else if (answer.Is('3', '1')) {
        if (data.size() == 2 && data[1] == '1')
            pendingError_.emplace(kResultOutsideError, TErrorDetails{.Extra = ": Требуется инкассация"});
        if (data.size() == 2 && data[1] == '2')
            pendingError_.emplace(kResultOutsideError, TErrorDetails{.Extra = ": Закончилась бумага"});
        gotStatus_ = true;
    } else if (answer.Is('3', '2')) {
        receiptText_ += '\n' + (data.empty() ? "" : data.substr(1));
    } else if (answer.Is('5', '1')) {
        LogWriteMode("Требуется Повторная отправка запроса");
        resendRequested_ = true;
    } else if (answer.Is('5', '4')) {
        if (command_ == "1A") {
            referenceNotFound_ = true;
        } else {
            pendingError_.emplace(kResultOutsideError,
                                  TErrorDetails{.Description = "Не найдена транзакция с заданным номером ссылки!"});
        }
    } else if (answer.Is('5', 'M')) {
        if (!data.empty() && waitWindow_) waitWindow_->SetMessage(data);
    } else if (answer.Is('5', 'X')) {
        pendingError_.emplace(kResultTerminalError, TErrorDetails{.Extra = ": " + data.substr(0, 2) + "/" +
                                                                           (data.size() > 2 ? data.substr(2) : "")});
    } else if (answer.Is('6', '0')) {
        gotAuthorisation_ = true;
        authData_ = ParseUCSAuthorisation(data);
        LogWriteMode(UCSAuthorisationFieldsForLog(authData_));
    }
}

// One round of the command and its answers; the terminal may ask for the whole command again.
void TUCSMethods::Exchange(char packetClass, char packetCode, const std::string& data) {
    for (;;) {
        gotEncashmentAnswer_ = gotStatus_ = resendRequested_ = referenceNotFound_ = gotAuthorisation_ = false;
        pendingError_.reset();
        command_ = {packetClass, packetCode};

        dll_.SendPacket(packetClass, packetCode, TID(), data);
        TUCSCommand answer;
        int result = dll_.Exchange(answer);
        HandleResponse(answer);
        while (result == 0) {
            // The terminal may keep the answers coming for as long as the customer takes.
            ProcessMessages();
            result = dll_.Poll(answer);
            HandleResponse(answer);
        }
        dll_.SetNextAllowed(kAfterCommandMs);
        // The same request once more would be a second transaction.
        if (resendRequested_ && Approved()) LogWriteMode("Повторная отправка не выполняется: операция одобрена");
        if (!resendRequested_ || Approved()) {
            if (pendingError_) {
                dll_.SetNextAllowed(kAfterErrorMs);
                throw *pendingError_;
            }
            CheckLibraryResult(result);
            return;
        }
        Register();
    }
}

void TUCSMethods::SendCommand(char packetClass, char packetCode, const std::string& data) {
    try {
        Exchange(packetClass, packetCode, data);
    } catch (const EErrorDrv& error) {
        // The transaction went through: what failed afterwards can at most have spoilt its slips.
        if (!Approved()) throw;
        LogWriteMode("Ошибка после успешного завершения транзакции:" + error.Description);
        ShowMessageOk("Возможно, слипы распечатаны не полностью.\r\nСделайте дубликат!");
    }
}

void TUCSMethods::Register() {
    LogWriteMode("Регистрация на терминале...");
    try {
        SendCommand('3', '0', "1");
    } catch (...) {
        registrationNeeded_ = true;
        dll_.SetNextAllowed(kAfterErrorMs);
        throw;
    }
    if (gotStatus_) {
        registrationNeeded_ = false;
        dll_.SetNextAllowed(kAfterRegistrationMs);
    }
}

// Where a failed registration only means that the next operation registers first.
void TUCSMethods::TryRegister() {
    try {
        Register();
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
}

void TUCSMethods::ApplySettings() {
    TMethodsAcquire::ApplySettings();
    BeginOperation("");
    TryRegister();
    EndOperation();
}

void TUCSMethods::PrepareOnLineAuthorization() {
    // The terminal needs no transaction type, so the host's stays as it is.
    BeginPreparation({TransType, TransType, TransType, TransType});
    TerminalID = TID();
    receiptText_.clear();
    // A refund too goes by the reference first: it is the cancellation of that operation where the terminal has it.
    EndPreparation({.ReferenceNumber = OperationType != TOperationType::Payment});
    NeedSumm = true;
}

std::string TUCSMethods::Amount() const {
    return ZeroPadLeft(std::to_string(ToKopecks(GetSum())), kAmountDigits);
}

std::string TUCSMethods::Reference() const {
    return ZeroPadLeft(ReferenceNumber, kReferenceLength);
}

bool TUCSMethods::CancelByReference() {
    try {
        SendCommand('1', 'A', Reference() + Amount());
    } catch (const EErrorDrv& error) {
        if (error.Code != kResultTerminalError) throw;
        return false;
    }
    return !gotAuthorisation_ || Approved();
}

void TUCSMethods::DoOnLineAuthorization() {
    // Cut to its length, a longer reference would name another transaction.
    if (OperationType != TOperationType::Payment && ReferenceNumber.size() > kReferenceLength) {
        throw EErrorDrv(kResultBadReferenceNumber);
    }
    const ScopeExit end([this] {
        EndOperation();
        ClearAuthState();
    });
    BeginOperation(OperationTypeName(OperationType));
    if (registrationNeeded_) Register();

    bool cancelled = true;
    switch (OperationType) {
        case TOperationType::Payment: SendCommand('1', '0', Amount()); break;
        case TOperationType::Refund:
            cancelled = CancelByReference();
            if (referenceNotFound_ && Approved()) {
                // The cancellation went through all the same: a refund on top of it would pay the customer twice.
                LogWriteMode("Возврат не выполняется: отмена одобрена");
            } else if (referenceNotFound_) {
                // What the terminal said of the reference is settled: the refund alone tells the outcome.
                SendCommand('1', '4', Amount());
                cancelled = true;
            }
            break;
        case TOperationType::CancelPayment: cancelled = CancelByReference(); break;
        case TOperationType::CancelRefund: SendCommand('1', '9', Reference()); break;
        default: throw EErrorDrvProperty(kResultBadOperationType);
    }
    if (!cancelled) {
        SendCommand('1', '9', Reference());
        ShowMessageOk(
            "Операция отменена только на терминале!\r\nПозвоните в голосовую авторизацию!\r\nОтмените КОД "
            "ПОДТВЕРЖДЕНИЯ!");
    }

    if (!gotAuthorisation_) throw EErrorDrv(kResultTimeout, {.Extra = ": пакет 6-0 не получен."});
    TransID = static_cast<unsigned char>(authData_.OpType);
    TransDate = authData_.Date;
    TransTime = authData_.Time;
    MerchNumber = authData_.MerchantID;
    ReferenceNumber = authData_.UniqueRef;
    ResponseCode = authData_.ResponseCode;
    AuthCode = authData_.ConfirmCode;
    std::tie(CardNumber, CardExpDate) = SplitCardDetails(authData_.CardDetails);
    CardType = authData_.CardType;
    if (ResponseCode != "00") {
        throw EErrorDrv(kResultOutsideError, {.Description = "Отказ хоста: " + ResponseCode + "/" + authData_.Message,
                                              .Flags = receiptText_.empty() ? kErrorNoFlags : kErrorPrintSlip});
    }
    MerchCategoryCode.clear();
    MerchEngName.clear();
    MessageType.clear();
    ServiceOperator.clear();
    Discount = Bonus = Commission = 0;
}

void TUCSMethods::CreateSlip(int) {
    Slip.Clear();
    // The terminal's receipt holds its slips with CR between them and LF between their lines.
    if (!receiptText_.empty()) Slip.AddTextWithCuts(receiptText_, "\r", true, "\n");
}

void TUCSMethods::Report(const std::string& name, const std::string& kind) {
    const ScopeExit end([this] { EndOperation(); });
    BeginOperation(name);
    SendCommand('2', '5', kind);
    CreateSlip(kResultOk);
}

void TUCSMethods::EndTotalsReport() {
    Report("Краткий отчёт", "2");
}

void TUCSMethods::EndJournalReport() {
    Report("Полный отчёт", "3");
}

void TUCSMethods::EndSystemReport() {
    const ScopeExit end([this] {
        TryRegister();
        EndOperation();
    });
    BeginOperation("Инкассация");
    SendCommand('2', '1', "");
    if (!gotEncashmentAnswer_) throw EErrorDrv(kResultOutsideError, {.Extra = ": не получен пакет 2-2"});
    CreateSlip(kResultOk);
}

void TUCSMethods::ServiceMenu() {
    Slip.Clear();
    const std::string last =
        ReferenceNumber.substr(ReferenceNumber.size() - std::min<size_t>(4, ReferenceNumber.size()));
    int number = TryStrToInt(last).value_or(0);
    if (TfrmUCSmenu(number).ShowModal() != IDOK) return;

    const ScopeExit end([this] { EndOperation(); });
    BeginOperation("Печать копии слипа");
    SendCommand('2', '0', ZeroPadLeft(std::to_string(number), kReferenceLength));
    CreateSlip(kResultOk);
}
