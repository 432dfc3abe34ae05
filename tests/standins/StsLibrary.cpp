#include "tests/standins/StsLibrary.h"

#include <gtest/gtest.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

namespace {

StsScript* current = nullptr;

}  // namespace

extern "C" __declspec(dllexport) StsScript* CurrentStsScript() {
    return current;
}

StsLibrary::StsLibrary(const std::string& folder) : path_(folder + "dwin_uc.dll") {
    current = this;
}

StsLibrary::~StsLibrary() {
    current = nullptr;
}

void StsLibrary::Install() const {
    if (!CopyFileA((GetModulePath() + "sts_dwin.dll").c_str(), path_.c_str(), FALSE)) RaiseLastError(path_ + ": ");
}

bool StsLibrary::Loaded() const {
    return GetModuleHandleA(path_.c_str()) != nullptr;
}

void PrintTo(const StsCall& call, std::ostream* stream) {
    *stream << call.Export << testing::PrintToString(call.Arguments);
}
