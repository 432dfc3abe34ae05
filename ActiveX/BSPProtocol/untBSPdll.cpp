#include "ActiveX/BSPProtocol/untBSPdll.h"

#include "ActiveX/BSPProtocol/untBSPValues.h"
#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/Application.h"
#include "common/ui/ForegroundGuard.h"

namespace {

constexpr size_t kTrackLength = 38;
constexpr std::int32_t kNotSupported = 1;

// Ends the step that failed; the outcome is in the session's record already.
class EBSPAbort : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

}  // namespace

// One operation's calls, with what they leave in the outcome.
class TBSPdll::TSession {
public:
    TSession(TLibrary& library, TBSPOutcome& outcome) : library_(library), outcome_(outcome) {}

    std::optional<std::string> TryGet(const char* name) const {
        TBSPValueBuffer buffer{};
        if (library_.GetParm(name, buffer.data()) != 0) return std::nullopt;
        return BSPValue(buffer);
    }

    std::string Get(const char* name) const {
        TBSPValueBuffer buffer{};
        const std::int32_t answer = library_.GetParm(name, buffer.data());
        if (answer != 0) Fail(std::to_string(answer));
        return BSPValue(buffer);
    }

    void Set(const char* name, const std::string& value) const {
        const std::int32_t answer = library_.SetParm(name, value.c_str());
        if (answer != 0) Fail(std::to_string(answer));
    }

    // STARTUP or BEGIN: only a refusal fails.
    void Open(const char* command) const {
        const std::int32_t answer = library_.Process(command);
        if (answer != 0) FailWithAnswer(answer);
        const std::string result = Get("RESULT");
        if (result == "NOK") Fail(result);
    }

    // Runs an operation to its end; only the last pass's slip text counts.
    void Run(std::string command) const {
        for (;;) {
            ProcessMessages();
            const std::int32_t answer = library_.Process(command.c_str());
            if (answer != 0) FailWithAnswer(answer);
            const std::string result = Get("RESULT");
            if (result != "OK" && result != "INCOMPLETE") Fail(result);
            if (result == "OK") {
                outcome_.Message = Message();
                FinalPrintText();
                return;
            }
            std::string text;
            CollectPrintText(text);
            outcome_.PrintText = std::move(text);
            command = "CONTINUE";
        }
    }

    void Complete() const { library_.Process("COMPLETE"); }

private:
    // The bank has carried the operation out: a slip that breaks off is logged and printed as far as it came, and the
    // operation stands.
    void FinalPrintText() const {
        outcome_.PrintText.clear();
        TBSPOutcome failure;
        try {
            TSession(library_, failure).CollectPrintText(outcome_.PrintText);
        } catch (const EBSPAbort&) {
            LogWriteMode("Слип операции получен не полностью: " + failure.Message + " (" + failure.ResultCode + ")");
        }
    }

    // Line by line into `text`, so that what came before a failure is kept.
    void CollectPrintText(std::string& text) const {
        bool first = true;
        for (const char* command = "PRINTFIRST";; command = "PRINTNEXT") {
            const std::int32_t answer = library_.Process(command);
            if (answer == kNotSupported) break;
            if (answer != 0) FailWithAnswer(answer);
            const std::string result = Get("RESULT");
            if (result == "OK") break;
            if (result != "INCOMPLETE") Fail(result);
            if (!first) text += "\r\n";
            text += TryGet("PRINTLINE").value_or("");
            first = false;
            ProcessMessages();
        }
    }

    std::string Message() const { return TryGet("MESSAGE").value_or("Неопознанная ошибка"); }

    [[noreturn]] void FailWithAnswer(std::int32_t answer) const {
        if (answer == kNotSupported) {
            outcome_.ResultCode = "1";
            outcome_.Message = "Операция не поддерживается";
            throw EBSPAbort();
        }
        Fail(std::to_string(static_cast<std::uint32_t>(answer)));
    }

    [[noreturn]] void Fail(std::string code) const {
        outcome_.ResultCode = std::move(code);
        outcome_.Message = Message();
        throw EBSPAbort();
    }

    TLibrary& library_;
    TBSPOutcome& outcome_;
};

TBSPdll::~TBSPdll() {
    if (library_) library_->Process("SHUTDOWN");
}

TBSPdll::TLibrary& TBSPdll::Load() {
    const bool loaded = library_.has_value();
    TLibrary& library =
        LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе с Банком Санкт-Петербург:%s)");
    // Only right after its load: a failure here leaves the library loaded and is not tried again.
    if (!loaded) {
        TBSPOutcome outcome;
        TSession(library, outcome).Open("STARTUP");
    }
    return library;
}

TBSPAnswer TBSPdll::DoOperation(const TBSPOperation& operation) {
    TLibrary& library = Load();
    TBSPAnswer answer;
    const TSession session(library, answer);
    const TForegroundGuard foreground;
    try {
        session.Open("BEGIN");
        const ScopeExit complete([&] { session.Complete(); });
        using enum TTransType;
        const TTransType type = operation.TransType;
        session.Set("PRINTERSIZE", std::to_string(operation.PrinterSize));
        if (type == Sale || type == Refund) session.Set("AMOUNT1", std::to_string(operation.Kopecks));
        if ((type == Sale || type == Refund || type == Balance) && !operation.Track2.empty()) {
            session.Set("CARDTRACK2", ';' + operation.Track2.substr(0, kTrackLength) + '?');
        }
        if (type == Void) session.Set("TRANDATA", operation.TranData);
        const char* command = type == Sale     ? "PURCHASE"
                              : type == Refund ? "MERCH_RETURN"
                              : type == Void   ? "VOID"
                                               : "BALANCE";
        session.Run(command);
        answer.TranNo = BSPTranNo(session.TryGet("TRANNO").value_or(""));
        answer.TranData = session.TryGet("TRANDATA").value_or("");
        answer.AuthCode = session.TryGet("AuthCode").value_or("");
    } catch (const EBSPAbort&) {
    }
    return answer;
}

TBSPOutcome TBSPdll::CloseDay() {
    TLibrary& library = Load();
    TBSPOutcome outcome;
    const TSession session(library, outcome);
    const TForegroundGuard foreground;
    try {
        session.Open("BEGIN");
        const ScopeExit complete([&] { session.Complete(); });
        session.Run("CLOSEDAY");
    } catch (const EBSPAbort&) {
    }
    return outcome;
}
