#include "ActiveX/EPORTProtocol/untEPORTExchange.h"

#include <algorithm>

#include "ActiveX/EPORTProtocol/untEPORTAnswer.h"
#include "ActiveX/base/untResultCodes.h"
#include "ActiveX/exchange/untHttpPostLogged.h"
#include "common/KmxLog.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxMessageBox.h"

namespace {

constexpr DWORD kPendingPauseMs = 2000;
// Failures after which a round of the list that ends gives up.
constexpr int kFailuresBeforeGivingUp = 5;
// CANCELs that follow the first while the service still asks for a confirmation.
constexpr int kMoreCancels = 6;

bool IsRefusal(int code) {
    return code >= 1000 && code <= 1999;
}
bool IsPending(int code) {
    return code >= 2000 && code <= 2999;
}
bool IsQuestion(int code) {
    return code >= 3000 && code <= 3999;
}
bool IsFailure(int code) {
    return code > 999;
}

}  // namespace

void TEPORTExchange::Pay(const TExchParams& params) {
    const TStringList lines(params.URLS);
    if (std::ranges::all_of(lines, [](const std::string& line) { return Trim(line).empty(); }))
        throw EFatalError(kResultNoLink, {.Description = "Введен пустой URL"});
    // A line break would add a line of its own to the request.
    if (params.Account.find_first_of(kLineBreak) != params.Account.npos) throw EFatalError(kResultBadAccount);
    params_ = &params;
    const ScopeExit done([this] { params_ = nullptr; });
    urls_.assign(lines.begin(), lines.end());

    int failures = 0;
    start_ = clock_.Milliseconds();
    for (;;) {
        try {
            if (Operation()) return;
            clock_.Pause(kPendingPauseMs);
        } catch (const EFatalError&) {
            throw;
        } catch (const std::exception&) {
            ++failures;
            if (urlIndex_ < std::ssize(urls_) - 1) {
                ++urlIndex_;
            } else {
                urlIndex_ = 0;
                if (failures > kFailuresBeforeGivingUp) throw;
            }
            // Whatever step failed, the payment starts again with OPERATION under its id.
            clock_.Pause(0);
        }
    }
}

bool TEPORTExchange::Operation() {
    LogWriteMode("EPORTExchange.Operation");
    Request("OPERATION");
    const int code = last_.Code;
    if (IsRefusal(code)) throw Refusal();
    if (IsPending(code)) {
        if (clock_.Milliseconds() - start_ < StatusTimeoutMs()) return false;
        CancelOperation();
        throw Refusal();
    }
    if (IsQuestion(code)) {
        const std::string question =
            "Произвести пополнение?\r\nОператор: " + params_->OperatorName + "\r\nСумма: " + params_->Value;
        if (ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            ConfirmOperation();
        } else {
            CancelOperation();
            throw EFatalError(kResultInterrupted, {.Extra = Format("(на запрос отмены пришел ответ: %d)", last_.Code)});
        }
    } else if (IsFailure(code)) {
        ResultError();
    }
    return true;
}

void TEPORTExchange::ConfirmOperation() {
    LogWriteMode("EPORTExchange.ConfirmOperation");
    const DWORD first = clock_.Milliseconds();
    Request("CONFIRM");
    while (IsQuestion(last_.Code)) {
        if (clock_.Milliseconds() - first > StatusTimeoutMs()) {
            CancelOperation();
            throw EFatalError(kResultOutsideError,
                              {.Description = "Превышен таймаут ожидания подтверждения. Операция отменена.",
                               .Flags = kErrorPrintSlip});
        }
        Request("CONFIRM");
    }
    // A payment still pending after its confirmation is not taken either.
    if (IsFailure(last_.Code)) ResultError();
}

void TEPORTExchange::CancelOperation() {
    LogWriteMode("EPORTExchange.CancelOperation");
    Request("CANCEL");
    for (int more = 0; more < kMoreCancels && IsQuestion(last_.Code); ++more) Request("CANCEL");
    if (IsFailure(last_.Code)) ResultError();
}

void TEPORTExchange::ResultError() const {
    constexpr int kCancelled = 1000;
    constexpr int kWrongAccount = 1001;
    if (last_.Code == kCancelled) throw EFatalError(kResultInterrupted, {.Description = last_.Message});
    if (last_.Code == kWrongAccount) throw EFatalError(kResultBadAccount, {.Description = last_.Message});
    throw Refusal();
}

EFatalError TEPORTExchange::Refusal() const {
    return EFatalError(kResultOutsideError,
                       {.Description = Format(" (%d) %s", last_.Code, last_.Message), .Flags = kErrorPrintSlip});
}

void TEPORTExchange::Request(const char* mode) {
    const std::string body = BuildBody(mode);
    last_ = HttpExchange(urls_.at(urlIndex_), body);
}

TEPORTExchange::TAnswer TEPORTExchange::HttpExchange(const std::string& url, const std::string& body) const {
    THttpAnswer answer;
    try {
        answer = HttpPostLogged(PostOptions(*params_, url, body.size()), body);
    } catch (const EOSError& error) {
        if (error.ErrorCode == kHttpTimeout) throw EErrorDrv(kResultTimeout);
        throw;
    }
    const TEPORTAnswer read = ParseEPORTAnswer(answer.Headers, answer.Body);
    LogWriteMode("Code = " + read.CodeText);
    LogWriteMode("Header = " + read.Status);
    if (read.Status != "200 OK") {
        throw EErrorDrv(kResultNoLink, {.Extra = " Ответ сервера: " + read.Status, .Flags = kErrorPrintSlip});
    }
    if (!read.Code) {
        throw EErrorDrv(kResultNoLink, {.Extra = " Некорректный код ответа сервера. Ответ сервера: " + read.Status,
                                        .Flags = kErrorPrintSlip});
    }
    LogWriteMode("cmsg = " + read.Message);
    return {.Code = *read.Code, .Message = read.Message};
}

TLoggedPost TEPORTExchange::PostOptions(const TExchParams& params, const std::string& url, size_t bodyLength) {
    return {.Name = "EPORT",
            .Url = url,
            .TlsPort = 443,
            .Headers = BuildHeaders(params, bodyLength),
            .Proxy = params.UseProxyServer ? params.ProxyServer : "",
            .AcceptType = "text/plain",
            .TimeoutMs = params.TimeoutMs,
            .NameFailedCall = true,
            .ReadHeaders = true};
}

std::string TEPORTExchange::BuildHeaders(const TExchParams& params, size_t bodyLength) {
    return Format("X-Eport-Auth: point=%s; card=\"%s\"; pin=\"%s\"\r\n", params.MerchNumber, params.AgentCardNumber,
                  params.PinCode) +
           Format("X-Eport-Mode: 1\r\nContent-Type: text/plain; charset=windows-1251\r\nContent-Length: %u\r\n",
                  bodyLength);
}

std::string TEPORTExchange::BuildBody(const char* mode) const {
    return Format("%s\r\nid=%s\r\ncheckid=%d\r\nproduct=%s\r\nvalue=%sRUR\r\naccount=%s\r\ntimeout=15\r\ncnfmode=1\r\n",
                  mode, params_->Id, params_->CheckId, params_->Product, params_->Value, params_->Account);
}
