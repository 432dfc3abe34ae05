#include "ActiveX/SKAMProtocol/untSKAMdll.h"

#include <cstdint>

#include "ActiveX/SKAMProtocol/untSKAMErrorConsts.h"
#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxLog.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr DWORD kPollMs = 250;
constexpr int kReady = 0;
constexpr int kWaiting = 7;

// The fields of the answer.
enum : int { kCardNumber = 2, kRetrievalReference = 37, kAuthCode = 38, kResponseCode = 39, kTerminalId = 41 };
enum : int { kAnswerText = 44 };

constexpr char kLibraryFailure[] = "Ошибка работы с внешней библиотекой";

std::string FailedStep(std::string_view name) {
    return Format(" Ошибка выполнения операции \"%s\"", name);
}

void CheckResult(int code, std::string_view name) {
    if (code == 0) return;
    RaiseProtocolError(kSKAMErrors, std::to_string(code), {.Extra = FailedStep(name), .Flags = kErrorPrintSlip});
}

std::string CardType(const std::string& number) {
    if (number.starts_with('4')) return "VISA";
    if (number.starts_with('5')) return "ECMC";
    if (number.starts_with('6')) return "MAESTRO";
    return {};
}

}  // namespace

TSKAMdll::TSKAMdll() {
    Connect(false);
}

TSKAMdll::~TSKAMdll() {
    Disconnect();
}

void TSKAMdll::Connect(bool raiseOnError) {
    if (object_) {
        if (!initialized_ && raiseOnError) {
            throw EErrorDrv(kResultLibraryError, {.Extra = " (Инициализация не была проведена)"});
        }
        return;
    }
    try {
        object_ = TOleObject::Create("SoftCaseExe.KKM");
    } catch (const std::exception& failure) {
        if (raiseOnError) {
            throw EErrorDrv(kResultLibraryError,
                            {.Extra = Format(" (не удалось загрузить интерфейс SKAM.AuthClass: %s)", failure.what())});
        }
        ShowMessageBox(std::string(kLibraryFailure) + " (не удалось загрузить интерфейс SKAM.AuthClass)", MB_ICONHAND);
        return;
    }
    const std::string initFailure = std::string(kLibraryFailure) + " (" + FailedStep("Инициализация").substr(1) + ")";
    int init = 0;
    try {
        init = object_.Call("Init", folder_, folder_).AsInteger();
    } catch (const std::exception& failure) {
        // The call itself failed (the object threw, or gave no number): nothing is initialised to keep, so the next
        // operation makes the object anew and initialises it again.
        object_.Reset();
        if (raiseOnError) throw;
        LogWriteMode(std::string("Не удалось выполнить инициализацию библиотеки SKAM: ") + failure.what());
        ShowMessageBox(initFailure, MB_ICONHAND);
        return;
    }
    if (raiseOnError) {
        CheckResult(init, "Инициализация");
    } else if (init != 0) {
        ShowMessageBox(initFailure, MB_ICONHAND);
        return;
    }
    initialized_ = true;
}

void TSKAMdll::Disconnect() {
    if (!object_) return;
    try {
        object_.Call("DeInit");
    } catch (const std::exception& failure) {
        LogWriteMode(std::string("Не удалось выполнить деинициализацию библиотеки SKAM: ") + failure.what());
    }
    object_.Reset();
}

void TSKAMdll::Start(TTransType transType, const std::string& amount, const std::string& reference) const {
    switch (transType) {
        case TTransType::Sale:
            LogWriteMode("SKAMDll.DoAuthorization(" + amount + ")");
            CheckResult(object_.Call("DoAuthorization", amount).AsInteger(), "Авторизация");
            break;
        case TTransType::Refund:
            LogWriteMode("SKAMDll.DoReturn(" + amount + ")");
            CheckResult(object_.Call("DoRefund", amount).AsInteger(), "Возврат");
            break;
        case TTransType::Void:
            LogWriteMode("SKAMDll.DoReversal(" + amount + ", " + reference + ")");
            CheckResult(object_.Call("DoReversal", amount, reference).AsInteger(), "Отмена");
            break;
        default: break;
    }
}

void TSKAMdll::WaitResponse(int timeoutSeconds) const {
    const TOutsidePoll poll{
        .Name = "SKAMDll.WaitResponse",
        .TimeoutSeconds = timeoutSeconds,
        .PeriodMs = kPollMs,
        .Waiting = kWaiting,
        .Ready = [](int answer) { return answer == kReady; },
        .Fail = [](int answer) { CheckResult(answer, "WaitResponse"); },
    };
    PollOutside(poll, [this] { return object_.Call("WaitResponse").AsInteger(); });
}

std::string TSKAMdll::GetField(int number) const {
    TVariant field = number, value = std::string();
    object_.Call("GetField", ByRef(field), ByRef(value));
    return value.AsString();
}

TSKAMAnswer TSKAMdll::DoOperation(TTransType transType, double amount, const std::string& reference,
                                  int timeoutSeconds) {
    Connect(true);
    const std::string kopecks = std::to_string(ToKopecksIn<std::int32_t>(amount));
    {
        const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
        wait->SetMessage("Производится авторизация. Подождите...");
        Start(transType, kopecks, reference);
        WaitResponse(timeoutSeconds);
    }
    TSKAMAnswer answer;
    answer.CardNumber = GetField(kCardNumber);
    answer.CardType = CardType(answer.CardNumber);
    answer.AuthCode = GetField(kAuthCode);
    answer.ReferenceNumber = GetField(kRetrievalReference);
    answer.TerminalID = GetField(kTerminalId);
    answer.ResponseCode = GetField(kResponseCode);
    answer.AnswerText = GetField(kAnswerText);
    return answer;
}
