// A stand-in for Citynet's AuthLibIso.dll, with calls of its own.
#include <windows.h>

#include <array>
#include <string>

#include "tests/standins/authlib/AuthLibScript.h"

namespace {

constexpr int kEntries = 128;

AuthLibScript* Script() {
    static const auto current = reinterpret_cast<AuthLibScript* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CurrentAuthLibScript")));
    return current ? current() : nullptr;
}

std::string Folder() {
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    return folder;
}

void Record(AuthLibCall call) {
    call.Folder = Folder();
    if (AuthLibScript* script = Script()) script->Calls.push_back(std::move(call));
}

// The exchange of the request that was sent last, or of the one about to be sent.
const AuthLibExchange& Current(bool sending) {
    static const AuthLibExchange approval;
    AuthLibScript* script = Script();
    if (!script || script->Exchanges.empty()) return approval;
    const size_t index = script->Sent - (sending ? 0 : 1);
    return script->Exchanges[std::min(index, script->Exchanges.size() - 1)];
}

std::array<std::string, kEntries> texts;
std::array<const char*, kEntries> answer;

}  // namespace

extern "C" int __stdcall InitAuthLibIso(const char* configuration) {
    Record({.Export = "InitAuthLibIso", .Configuration = configuration});
    return Current(true).InitResult;
}

extern "C" int __stdcall DeInitAuthLibIso() {
    Record({.Export = "DeInitAuthLibIso"});
    return 0;
}

extern "C" int __stdcall SendReqIso(const char* const* request) {
    AuthLibCall call{.Export = "SendReqIso"};
    for (int i = 0; i < kEntries; ++i) {
        if (request[i]) call.Request[i] = request[i];
    }
    Record(std::move(call));
    const int result = Current(true).SendResult;
    if (AuthLibScript* script = Script()) {
        ++script->Sent;
        script->Waits = 0;
    }
    return result;
}

extern "C" int __stdcall WaitResponseIso(const char* const** reference) {
    Record({.Export = "WaitResponseIso"});
    const AuthLibExchange& exchange = Current(false);
    AuthLibScript* script = Script();
    if (script && script->Waits++ < exchange.NotYet) return 6;
    answer.fill(nullptr);
    for (const auto& [index, text] : exchange.Answer) {
        texts[index] = text;
        answer[index] = texts[index].c_str();
    }
    if (!exchange.NullAnswer) *reference = answer.data();
    return exchange.WaitResult;
}

extern "C" int __stdcall GetExtCodeAuthLibIso() {
    Record({.Export = "GetExtCodeAuthLibIso"});
    return 0;
}
