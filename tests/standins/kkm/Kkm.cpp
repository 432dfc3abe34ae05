// A stand-in for the PTS terminal vendor's KKM.dll. Its records are its own, naturally aligned as the vendor's are.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/standins/kkm/KkmScript.h"

namespace {

// Of each of the caller's texts.
constexpr size_t kBufferSize = 128;

struct OperationRecord {
    std::uint8_t Code;
    const char* Amount;
    const char* Empty;
    const char* Track;
    const char* Reference;
};

struct AnswerRecord {
    std::uint8_t Status;
    std::uint8_t Extended;
    char* Texts[11];
};

struct ConfigRecord {
    std::uint8_t ShiftOpen;
    char* Texts[4];
};

static_assert(offsetof(OperationRecord, Amount) == 4 && offsetof(AnswerRecord, Texts) == 4 &&
              sizeof(AnswerRecord) == 48 && sizeof(ConfigRecord) == 20);

KkmScript* Script() {
    static const auto current = reinterpret_cast<KkmScript* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "CurrentKkmScript")));
    static KkmScript approving;
    KkmScript* script = current ? current() : nullptr;
    return script ? script : &approving;
}

std::vector<std::string> printed;
std::vector<char*> pointers;

}  // namespace

extern "C" __stdcall std::uint8_t SetComParams(std::uint8_t port, std::int32_t speed) {
    Script()->Calls.push_back("SetComParams " + std::to_string(port) + ' ' + std::to_string(speed));
    return Script()->SetComResult;
}

extern "C" __stdcall std::uint8_t Test() {
    Script()->Calls.push_back("Test");
    return Script()->TestStatus;
}

extern "C" __stdcall std::uint8_t GetCfgData(ConfigRecord* record) {
    Script()->Calls.push_back("GetCfgData");
    record->ShiftOpen = Script()->ShiftOpen;
    for (char* text : record->Texts) text[0] = 'C';
    return 0;
}

extern "C" __stdcall std::uint8_t OpenOrClose(std::uint8_t open) {
    Script()->Calls.push_back("OpenOrClose " + std::to_string(open));
    Script()->ShiftOpen = open;
    return Script()->OpenOrCloseStatus;
}

extern "C" __stdcall std::uint8_t PayOperation(OperationRecord* request, AnswerRecord* answer) {
    KkmScript& script = *Script();
    script.Calls.push_back("PayOperation " + std::to_string(request->Code) + ' ' + request->Amount + '|' +
                           request->Empty + '|' + request->Track + '|' + request->Reference);
    if (!script.WritesAnswer) return script.PayResult;
    answer->Status = script.Status;
    answer->Extended = script.Extended;
    for (const auto& [number, text] : script.Texts) text.copy(answer->Texts[number - 1], kBufferSize);
    return script.PayResult;
}

extern "C" __stdcall std::uint8_t Operation(std::uint8_t code) {
    Script()->Calls.push_back("Operation " + std::to_string(code));
    return Script()->OperationStatus;
}

extern "C" __stdcall std::uint8_t Printer(std::uint8_t mode, std::uint8_t* count, char*** lines, std::uint16_t*) {
    KkmScript& script = *Script();
    script.Calls.push_back("Printer " + std::to_string(mode) + ' ' + std::to_string(*count));
    if (script.PrinterNext >= script.Printer.size()) return 1;
    const KkmPrinterCall& call = script.Printer[script.PrinterNext++];
    printed = call.Lines;
    pointers.clear();
    for (std::string& line : printed) pointers.push_back(line.data());
    *count = static_cast<std::uint8_t>(pointers.size());
    *lines = pointers.data();
    return call.Result;
}

extern "C" __stdcall std::uint8_t ShowVersion() {
    Script()->Calls.push_back("ShowVersion");
    return 0;
}
