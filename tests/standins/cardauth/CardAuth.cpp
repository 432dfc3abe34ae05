// A stand-in for Bank Saint-Petersburg's cardauth.dll.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "tests/standins/cardauth/CardAuthScript.h"

namespace {

constexpr size_t kBufferSize = 4096;

CardAuthScript* Script() {
    static const auto current = reinterpret_cast<CardAuthScript* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CurrentCardAuthScript")));
    static CardAuthScript approving;
    CardAuthScript* script = current ? current() : nullptr;
    return script ? script : &approving;
}

std::string result = "OK";
std::string printLine;
bool fillResult = false;
size_t pass = 0;
size_t line = 0;

std::int32_t Answer(CardAuthScript& script) {
    if (script.Returns != 0) return script.Returns;
    const bool last = pass + 1 >= script.Passes.size();
    result = last ? script.Outcome : "INCOMPLETE";
    fillResult = script.ResultFilling.has_value();
    if (script.NoResult) result.clear();
    return 0;
}

std::int32_t Print(CardAuthScript& script, bool first) {
    line = first ? 0 : line + 1;
    const std::vector<std::string> none;
    const std::vector<std::string>& lines = pass < script.Passes.size() ? script.Passes[pass] : none;
    fillResult = false;
    if (script.PrintFailsAt == line) return 7;
    if (line >= lines.size()) {
        result = "OK";
        return 0;
    }
    result = "INCOMPLETE";
    printLine = lines[line];
    return 0;
}

}  // namespace

extern "C" __stdcall std::int32_t SetParm(const char* name, const char* value) {
    CardAuthScript& script = *Script();
    script.Calls.push_back(std::string(name) + '=' + value);
    script.Params[name] = value;
    return 0;
}

extern "C" __stdcall std::int32_t GetParm(const char* name, char* buffer) {
    CardAuthScript& script = *Script();
    const std::string key = name;
    if (key == "RESULT" && fillResult) {
        std::memset(buffer, *script.ResultFilling, kBufferSize);
        return 0;
    }
    std::string value;
    if (key == "RESULT") {
        if (result.empty()) return 1;
        value = result;
    } else if (key == "PRINTLINE") {
        value = printLine;
    } else if (const auto found = script.Params.find(key); found != script.Params.end()) {
        value = found->second;
    } else {
        return 1;
    }
    value.copy(buffer, kBufferSize - 1);
    buffer[std::min(value.size(), kBufferSize - 1)] = '\0';
    return 0;
}

extern "C" __stdcall std::int32_t Process(const char* command) {
    CardAuthScript& script = *Script();
    const std::string name = command;
    if (name == "PRINTFIRST" || name == "PRINTNEXT") return Print(script, name == "PRINTFIRST");
    script.Calls.push_back(name);
    static const std::set<std::string> operations = {"PURCHASE", "MERCH_RETURN", "VOID", "BALANCE", "CLOSEDAY"};
    if (operations.contains(name)) {
        pass = 0;
        return Answer(script);
    }
    if (name == "CONTINUE") {
        ++pass;
        return Answer(script);
    }
    fillResult = false;
    result = name == "STARTUP" ? script.Startup : "OK";
    return 0;
}
