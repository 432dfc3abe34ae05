#include "ActiveX/GPNProtocol/untGPNdll.h"

#include "ActiveX/GPNProtocol/untGPNErrorConsts.h"
#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"

namespace {

// The library's own kind of request; what it means is the library's business.
constexpr int kRequestKind = 15;

// A null text from the library reads as an empty one.
std::string TextOf(const char* text) {
    return text ? text : "";
}

// What follows the "'" of an answer is the gate's own, and may hold the card: neither the log nor a failure's text
// takes it.
std::string_view Told(std::string_view answer) {
    return answer.substr(0, answer.find('\''));
}

// A code that is not 0 as a number is the bank's refusal, by its table.
void CheckAnswer(const std::string& text) {
    const TGPNAnswer answer = SplitGPNAnswer(text);
    const std::optional<int> code = TryStrToInt(answer.Code);
    if (!code) throw EConvertError(Format("\"%s\" не является целым числом", Told(answer.Code)));
    if (*code != 0) RaiseProtocolError(GPNErrorTable, answer.Code, {.Extra = ": " + answer.Message});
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
    LogWriteMode("Ответ: " + std::string(Told(answer)));
    CheckAnswer(answer);

    if (result) {
        const char* text = library.GetAuthResult(instance);
        if (!text) RaiseLibraryError(instance);
        *result = text;
    }
    const char* receipt = library.GetAuthReceipt(instance);
    if (!receipt) RaiseLibraryError(instance);
    return GPNReceiptText(receipt);
}

TGPNAuthorization TGPNdll::Authorize(const std::string& request) {
    std::string result;
    std::string receipt = Exchange(request, &result);
    TGPNAuthorization authorization = ReadGPNResult(result);
    authorization.Receipt = std::move(receipt);
    return authorization;
}

std::string TGPNdll::Settle(const std::string& request) {
    return Exchange(request, nullptr);
}
