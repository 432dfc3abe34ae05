#include "ActiveX/CityNetProtocol/untCityNetdll.h"

#include <windows.h>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/exchange/untOutsidePoll.h"
#include "common/KmxLog.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxWaitForm.h"

namespace {

constexpr int kNotYet = 6;
constexpr DWORD kPollPeriodMs = 100;

// The library's own failure, by the name of its function.
[[noreturn]] void RaiseFailure(int code, const std::string& function) {
    throw EErrorDrv(kResultLibraryError,
                    {.Description = "ошибка выполнения операции \"" + function + "\": " + std::to_string(code)});
}

void CheckResult(int code, const std::string& function) {
    if (code != 0) RaiseFailure(code, function);
}

const char* WaitText(TCityNetOperation operation) {
    switch (operation) {
        case TCityNetOperation::OpenShift: return "Производится открытие банковской смены. Подождите...";
        case TCityNetOperation::CloseShift: return "Производится закрытие банковской смены. Подождите...";
        default: return "Производится авторизация. Подождите...";
    }
}

std::string CurrentFolder() {
    char folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    return length > 0 && length < sizeof folder ? folder : "";
}

// The library finds its own files in the current folder. The host's handlers run between its calls, while we wait,
// and they must find the host's own, so the folder is the library's only for the length of each call.
template <class Call>
auto InFolder(const std::string& folder, Call call) {
    const std::string previous = CurrentFolder();
    SetCurrentDirectoryA(folder.c_str());
    const ScopeExit restore([&] {
        if (!previous.empty()) SetCurrentDirectoryA(previous.c_str());
    });
    return call();
}

// Field n of a message stands in its entry n - 1; a null entry is an absent field.
std::string Field(const char* const* message, int number) {
    const char* text = message[number - 1];
    return text ? text : "";
}

// Field 12 is YYMMDDhhmmss. A date or time that it does not give is the present one.
void TakeMoment(const std::string& digits, TCityNetFields& fields) {
    const TDateTime now = Now();
    const auto date = MomentFromDigits("yymmdd", digits);
    const auto time = MomentFromDigits("hhnnss", digits.size() > 6 ? digits.substr(6) : "");
    if (!digits.empty() && (!date || !time)) LogWriteMode("Неверные дата и время ответа: " + digits);
    fields.TransDate = DateToStr(date.value_or(now));
    fields.TransTime = TimeToStr(time.value_or(now));
}

TCityNetFields ReadAnswer(const char* const* answer) {
    TCityNetFields fields{
        .CardNumber = Field(answer, 2),
        .ReferenceNumber = Field(answer, 37),
        .AuthCode = Field(answer, 38),
        .AdditionalText = Field(answer, 44),
    };
    TakeMoment(Field(answer, 12), fields);
    const std::string entry = Field(answer, 22);
    fields.PINEntered = entry == "021" || entry == "051" || entry == "059";
    return fields;
}

}  // namespace

const TCityNetdll::TLibrary& TCityNetdll::Load() {
    return LoadOnce(library_, DllName, " (%s)");
}

void TCityNetdll::SetField(int number, std::string text) {
    texts_[number - 1] = std::move(text);
    request_[number - 1] = texts_[number - 1].c_str();
}

void TCityNetdll::FillRequest(const TCityNetRequest& request) {
    request_.fill(nullptr);
    const auto message = [&](const char* type, const char* processing) {
        texts_[0] = type;
        request_[0] = texts_[0].c_str();
        SetField(3, processing);
    };
    const auto money = [&] {
        SetField(4, std::to_string(request.Kopecks));
        SetField(49, request.Currency);
    };
    using enum TCityNetOperation;
    switch (request.Operation) {
        case Payment: message("0200", "000000"), money(); break;
        case Refund: message("0200", "200000"), money(); break;
        case CancelPayment: message("0400", "000000"), money(), SetField(37, request.ReferenceNumber); break;
        case CancelRefund: message("0400", "200000"), money(), SetField(37, request.ReferenceNumber); break;
        case OpenShift: message("0800", "911000"); break;
        case CloseShift: message("0800", "912000"); break;
    }
    SetField(11, std::to_string(request.Document));
    SetField(41, request.TerminalID);
}

const char* const* TCityNetdll::WaitForAnswer(const TLibrary& library, int timeoutSeconds) const {
    const char* const* answer = nullptr;
    const TOutsidePoll poll{
        .Name = "CityNetDll.WaitResponseIso",
        .TimeoutSeconds = timeoutSeconds,
        .PeriodMs = kPollPeriodMs,
        .Waiting = kNotYet,
        .Ready = [](int result) { return result <= 0; },
        .Fail = [](int result) { CheckResult(result, "WaitResponse"); },
    };
    const int result =
        PollOutside(poll, [&] { return InFolder(DllName, [&] { return library.WaitResponse(&answer); }); });
    // Ready without an answer to read is the library's failure too.
    if (!answer) RaiseFailure(result, "WaitResponse");
    return answer;
}

TCityNetAnswer TCityNetdll::Exchange(const TCityNetRequest& request) {
    const TLibrary& library = Load();
    const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer);
    wait->SetMessage(WaitText(request.Operation));

    const int started = InFolder(DllName, [&] { return library.Init((DllName + "AuthLibIso.cfg").c_str()); });
    if (started != 0 && started != 1 && !request.Silent) CheckResult(started, "InitAuthLibIso");

    FillRequest(request);
    const int sent = InFolder(DllName, [&] { return library.SendRequest(request_.data()); });
    if (sent != 0) {
        if (!request.Silent) CheckResult(sent, "SendReqIso");
        return {"000", std::nullopt};
    }
    const char* const* answer = WaitForAnswer(library, request.TimeoutSeconds);
    return {Field(answer, 39), ReadAnswer(answer)};
}
