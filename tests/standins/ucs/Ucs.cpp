// A stand-in for the EFTPOS micro-module ucs_ms.dll, with calls of its own.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/standins/ucs/UcsScript.h"

namespace {

constexpr size_t kBufferSize = 321;

int object = 0;

UcsScript* Script() {
    static const auto current = reinterpret_cast<UcsScript* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CurrentUcsScript")));
    return current ? current() : nullptr;
}

// The exchange under way.
UcsReply reply;
size_t next = 0;
std::string tid;

void Put(const std::string& packet, char* response) {
    if (packet.empty()) return;
    const std::string data = packet.substr(2);
    char length[3];
    std::snprintf(length, sizeof length, "%02X", static_cast<unsigned>(data.size()) & 0xFF);
    const std::string bytes = packet.substr(0, 2) + tid + length + data;
    std::memcpy(response, bytes.data(), std::min(bytes.size(), kBufferSize - 1));
}

}  // namespace

extern "C" void* eftp_create(const char* configuration) {
    UcsScript* script = Script();
    if (!script) return &object;
    script->Creates.push_back(configuration);
    return script->CreateFails ? nullptr : &object;
}

extern "C" int eftp_do(void* handle, const char* request, char* response, int, int) {
    UcsScript* script = Script();
    if (!script) return 9;
    if (handle != &object) {
        ++script->CallsWithoutObject;
        return 1;
    }
    script->Calling = true;
    struct Over {
        UcsScript& script;
        ~Over() { script.Calling = false; }
    } over{*script};
    if (script->CallMs) Sleep(script->CallMs);
    if (request) {
        script->Requests.push_back(request);
        const std::string command(request, 2);
        tid.assign(request + 2, 10);
        const auto found = script->Replies.find(command);
        reply = {};
        if (found != script->Replies.end() && !found->second.empty()) {
            size_t& played = script->Played[command];
            reply = found->second[std::min(played, found->second.size() - 1)];
            ++played;
        }
        next = 0;
    }
    if (next < reply.Packets.size()) Put(reply.Packets[next++], response);
    return next < reply.Packets.size() ? 0 : reply.Result;
}

extern "C" void eftp_destroy(void* handle) {
    if (UcsScript* script = Script(); script && handle == &object) ++script->Destroys;
}
