#include "tests/standins/EmvGateLibrary.h"

#include <windows.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

namespace {

EmvGateScript* current = nullptr;

}  // namespace

extern "C" __declspec(dllexport) EmvGateScript* CurrentEmvGateScript() {
    return current;
}

EmvGateLibrary::EmvGateLibrary(const std::string& folder) : path_(folder + "emvgatessl.dll") {
    current = this;
}

EmvGateLibrary::~EmvGateLibrary() {
    current = nullptr;
}

void EmvGateLibrary::Install() const {
    if (!CopyFileA((GetModulePath() + "emvgatessl.dll").c_str(), path_.c_str(), FALSE)) RaiseLastError(path_ + ": ");
}

bool EmvGateLibrary::Loaded() const {
    return GetModuleHandleA(path_.c_str()) != nullptr;
}

std::vector<std::string> EmvGateLibrary::Requests() const {
    std::vector<std::string> requests;
    for (const EmvGateCall& call : Calls) {
        if (call.Export == "egAuthRequest") requests.push_back(call.Text);
    }
    return requests;
}

void PrintTo(const EmvGateCall& call, std::ostream* stream) {
    *stream << call.Export << '(' << call.Instance << ", " << call.Text << ')';
}
