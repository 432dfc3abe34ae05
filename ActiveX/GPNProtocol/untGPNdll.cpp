#include "ActiveX/GPNProtocol/untGPNdll.h"

#include <algorithm>
#include <vector>

#include "ActiveX/GPNProtocol/untGPNErrorConsts.h"
#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"

namespace {

// The library's own kind of request; what it means is the library's business.
constexpr int kRequestKind = 15;

// A null text from the library reads as an empty one.
std::string TextOf(const char* text) {
    return text ? text : "";
}

// Fields are counted from 1; one that the text lacks is empty.
class TResultFields {
public:
    explicit TResultFields(std::string_view text) {
        static constexpr std::string_view kDelimiters[] = {"\r\n", ","};
        size_t position = 0;
        while (auto field = NextTokenMulti(text, kDelimiters, position)) fields_.push_back(std::move(*field));
    }

    std::string operator[](size_t number) const { return number <= fields_.size() ? fields_[number - 1] : ""; }

private:
    std::vector<std::string> fields_;
};

// One or two digits from `at`; the present moment's value where they are no number.
int Part(const std::string& field, size_t at, int present) {
    const std::string digits = field.substr(std::min(at, field.size()), 2);
    if (digits.empty() || !std::ranges::all_of(digits, IsDigit)) return present;
    return std::stoi(digits);
}

// The result gives the day and month of the year that is running, and the hour and minute.
std::string ResultDate(const std::string& field) {
    const TDateTime now = Now();
    try {
        return DateToStr(EncodeDate(now.Year, Part(field, 2, now.Month), Part(field, 0, now.Day)));
    } catch (const EConvertError& error) {
        LogWriteMode(std::string("Ошибка декодирования даты: ") + error.what() + "\r\nДанные: " + field);
        return DateToStr(now);
    }
}

std::string ResultTime(const std::string& field) {
    const TDateTime now = Now();
    try {
        return TimeToStr(EncodeTime(Part(field, 0, now.Hour), Part(field, 2, now.Minute), 0));
    } catch (const EConvertError& error) {
        LogWriteMode(std::string("Ошибка декодирования времени: ") + error.what() + "\r\nДанные: " + field);
        return TimeToStr(now);
    }
}

TGPNAuthorization ReadResult(const std::string& text) {
    const TResultFields fields(text);
    return {
        .TerminalID = fields[1],
        .MessageType = fields[2],
        .CardNumber = fields[5],
        .TransDate = ResultDate(fields[10]),
        .TransTime = ResultTime(fields[11]),
        .ResponseCode = fields[15],
        .AuthCode = fields[17],
        .ReferenceNumber = fields[18] + ' ' + fields[4],
    };
}

// The library ends its lines with LF alone.
std::string ReceiptText(const std::string& text) {
    std::string receipt;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) receipt += '\r';
        receipt += text[i];
    }
    return receipt;
}

// The answer's code stands before its first blank, and its message after it up to an apostrophe.
void CheckAnswer(const std::string& answer) {
    const size_t blank = answer.find(' ');
    const std::string code = answer.substr(0, blank);
    const std::string message =
        blank == std::string::npos ? "" : answer.substr(blank + 1, answer.find('\'', blank + 1) - blank - 1);
    if (StrToInt(code) != 0) RaiseProtocolError(GPNErrorTable, code, {.Extra = ": " + message});
}

}  // namespace

const TGPNdll::TLibrary& TGPNdll::Load() {
    return LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе с Газпромбанком:%s)");
}

void TGPNdll::RaiseLibraryError(void* instance) const {
    const int error = library_->GetLastError(instance);
    if (error == 0) RaiseProtocolError(GPNErrorTable, std::to_string(kResultOutsideError));
    const std::string description = TextOf(library_->GetErrorDescription(error));
    RaiseProtocolError(GPNErrorTable, std::to_string(error), {.Extra = ": " + description});
    // A row of success for the library's own error must not let the operation pass.
    throw EErrorDrv(kResultOutsideError, {.Extra = InParentheses(std::to_string(error)) + ": " + description});
}

std::string TGPNdll::Exchange(const std::string& request, std::string* result) {
    const TLibrary& library = Load();
    void* instance = library.InitInstance((DllName + "emvgate.cfg").c_str());
    if (!instance) RaiseLibraryError(reinterpret_cast<void*>(1));
    const ScopeExit release([&] { library.ReleaseInstance(instance); });

    LogWriteMode("Запрос: " + request);
    const char* answer = library.AuthRequest(instance, kRequestKind, request.c_str());
    if (!answer) RaiseLibraryError(instance);
    LogWriteMode("Ответ: " + std::string(answer));
    CheckAnswer(answer);

    if (result) {
        const char* text = library.GetAuthResult(instance);
        if (!text) RaiseLibraryError(instance);
        *result = text;
    }
    const char* receipt = library.GetAuthReceipt(instance);
    if (!receipt) RaiseLibraryError(instance);
    return ReceiptText(receipt);
}

TGPNAuthorization TGPNdll::Authorize(const std::string& request) {
    std::string result;
    std::string receipt = Exchange(request, &result);
    TGPNAuthorization authorization = ReadResult(result);
    authorization.Receipt = std::move(receipt);
    return authorization;
}

std::string TGPNdll::Settle(const std::string& request) {
    return Exchange(request, nullptr);
}
