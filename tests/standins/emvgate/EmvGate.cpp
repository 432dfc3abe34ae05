// A stand-in for Gazprombank's emvgatessl.dll, with calls of its own.
#include <windows.h>

#include <string>

#include "tests/standins/emvgate/EmvGateScript.h"

namespace {

int instance = 0;

EmvGateScript* Script() {
    static const auto current = reinterpret_cast<EmvGateScript* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CurrentEmvGateScript")));
    return current ? current() : nullptr;
}

std::string Name(void* handle) {
    if (handle == &instance) return "gate";
    return handle == reinterpret_cast<void*>(1) ? "one" : "other";
}

const EmvGateAnswer& Current() {
    static const EmvGateAnswer approval;
    EmvGateScript* script = Script();
    if (!script) return approval;
    const size_t index = script->Played < script->Answers.size() ? script->Played : script->Answers.size() - 1;
    return script->Answers.at(index);
}

void Record(const char* name, const std::string& text, void* handle) {
    if (EmvGateScript* script = Script()) script->Calls.push_back({name, text, Name(handle)});
}

// Stays valid until the next call of the same kind.
const char* Text(const std::optional<std::string>& text, std::string& keep) {
    if (!text) return nullptr;
    keep = *text;
    return keep.c_str();
}

}  // namespace

extern "C" void* __stdcall egInitInstance(const char* configuration) {
    Record("egInitInstance", configuration, nullptr);
    return Current().InitFails ? nullptr : &instance;
}

extern "C" const char* __stdcall egAuthRequest(void* handle, int kind, const char* request) {
    Record("egAuthRequest", std::to_string(kind) + ':' + request, handle);
    static std::string keep;
    return Text(Current().Answer, keep);
}

extern "C" const char* __stdcall egGetAuthResult(void* handle) {
    Record("egGetAuthResult", "", handle);
    static std::string keep;
    return Text(Current().Result, keep);
}

extern "C" const char* __stdcall egGetAuthReceipt(void* handle) {
    Record("egGetAuthReceipt", "", handle);
    static std::string keep;
    return Text(Current().Receipt, keep);
}

extern "C" void __stdcall egReleaseInstance(void* handle) {
    Record("egReleaseInstance", "", handle);
    if (EmvGateScript* script = Script()) ++script->Played;
}

extern "C" int __stdcall egGetLastError(void* handle) {
    Record("egGetLastError", "", handle);
    return Current().LastError;
}

extern "C" const char* __stdcall egGetErrorDescription(int error) {
    Record("egGetErrorDescription", std::to_string(error), nullptr);
    static std::string keep;
    return Text(Current().ErrorDescription, keep);
}
