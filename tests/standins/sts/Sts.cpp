// A stand-in for the STS centre's dwin_uc.dll.
#include <windows.h>

#include <cstdint>
#include <string>

#include "tests/standins/sts/StsScript.h"

namespace {

StsScript* Script() {
    static const auto current = reinterpret_cast<StsScript* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CurrentStsScript")));
    return current ? current() : nullptr;
}

std::string Text(const char* text) {
    return text ? text : "(nil)";
}

std::string kept;

const char* Answer(StsCall call, bool journal) {
    StsScript* script = Script();
    if (!script) return journal ? "0;" : "0;;A;20240101;120000;T;M;VISA;4276********5678";
    script->Calls.push_back(std::move(call));
    const std::optional<std::string>& answer = journal ? script->JournalAnswer : script->Answer;
    if (!answer) return nullptr;
    kept = *answer;
    return kept.c_str();
}

}  // namespace

extern "C" __stdcall const char* CardAuth(const char* a1, const char* folder, const char* cardType, const char* track,
                                          std::int32_t kopecks, const char* currency, const char* a7,
                                          const char* pinBlock) {
    return Answer({"DLLCARD_AUTH",
                   {Text(a1), Text(folder), Text(cardType), Text(track), std::to_string(kopecks), Text(currency),
                    Text(a7), Text(pinBlock)}},
                  false);
}

extern "C" __stdcall const char* CardRet(const char* a1, const char* folder, const char* cardType, const char* track,
                                         std::int32_t original, const char* currency, const char* authCode,
                                         std::int32_t kopecks, const char* a9, const char* pinBlock) {
    return Answer({"DLLCARD_RET",
                   {Text(a1), Text(folder), Text(cardType), Text(track), std::to_string(original), Text(currency),
                    Text(authCode), std::to_string(kopecks), Text(a9), Text(pinBlock)}},
                  false);
}

extern "C" __stdcall const char* SendJrn(const char* a1, const char* folder) {
    return Answer({"DLLSEND_JRN", {Text(a1), Text(folder)}}, true);
}
