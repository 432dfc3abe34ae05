// A stand-in for the Arcus II terminal software's ArcCom.dll.
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "tests/standins/arccom/ArcComScript.h"

namespace {

constexpr size_t kRecordSize = 1936;

ArcComScript* Script() {
    static const auto current = reinterpret_cast<ArcComScript* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CurrentArcComScript")));
    static ArcComScript approving;
    ArcComScript* script = current ? current() : nullptr;
    return script ? script : &approving;
}

std::string Folder() {
    char path[MAX_PATH];
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Folder), &self);
    const std::string name(path, GetModuleFileNameA(self, path, sizeof path));
    return name.substr(0, name.rfind('\\') + 1);
}

}  // namespace

extern "C" std::uint32_t ProcessOw(char* record) {
    ArcComScript& script = *Script();
    script.Records.emplace_back(record, kRecordSize);
    for (const auto& [offset, text] : script.Fields) text.copy(record + offset, text.size());
    if (script.Slip) std::ofstream(Folder() + "cheq.out", std::ios::binary) << *script.Slip;
    return script.Result;
}
