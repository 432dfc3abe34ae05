#include "ActiveX/STSProtocol/untSTSdll.h"

#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"

namespace {

constexpr char kCurrency[] = "SUR";

}  // namespace

const TSTSdll::TLibrary& TSTSdll::Load() {
    return LoadOnce(library_, DllName, " (не удалось загрузить библиотеку по работе с СТС:%s)");
}

TSTSAuthorization TSTSdll::Authorize(const TSTSRequest& request) {
    const TLibrary& library = Load();
    const char* answer = nullptr;
    LogWriteMode("DLLCARD...");
    if (request.TransType == TTransType::Sale) {
        answer = library.Sale(nullptr, DllName.c_str(), request.CardType.c_str(), request.Track2.c_str(),
                              request.Kopecks, kCurrency, nullptr, request.PINBlock.c_str());
    } else {
        answer = library.Refund(nullptr, DllName.c_str(), request.CardType.c_str(), request.Track2.c_str(),
                                request.Original.Kopecks, kCurrency, request.Original.AuthCode.c_str(), request.Kopecks,
                                nullptr, request.PINBlock.c_str());
    }
    LogWriteMode("DLLCARD complete");

    return ParseSTSAnswer(answer ? answer : "", request.Kopecks);
}

TSTSJournalAnswer TSTSdll::SendJournal(const std::string& folder) {
    const TLibrary& library = Load();
    LogWriteMode("DLLSEND_JRN...");
    const char* answer = library.SendJournal(nullptr, folder.c_str());
    LogWriteMode("DLLSEND_JRN complete");
    return ParseSTSJournalAnswer(answer ? answer : "");
}
