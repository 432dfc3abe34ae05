#include "tests/standins/PilotLibrary.h"

#include <gtest/gtest.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

namespace {

PilotScript* current = nullptr;

}  // namespace

extern "C" __declspec(dllexport) PilotScript* CurrentPilotScript() {
    return current;
}

PilotLibrary::PilotLibrary(const std::string& folder) : path_(folder + "pilot_nt.dll") {
    current = this;
}

PilotLibrary::~PilotLibrary() {
    current = nullptr;
}

void PilotLibrary::Install(Variant variant) const {
    constexpr const char* kFiles[] = {"pilot_new.dll", "pilot_old.dll", "pilot_incomplete.dll"};
    if (!CopyFileA((GetModulePath() + kFiles[variant]).c_str(), path_.c_str(), FALSE)) RaiseLastError(path_ + ": ");
}

void PilotLibrary::Remove() const {
    if (!DeleteFileA(path_.c_str())) RaiseLastError(path_ + ": ");
}

bool PilotLibrary::Loaded() const {
    return GetModuleHandleA(path_.c_str()) != nullptr;
}

void PrintTo(const PilotCall& call, std::ostream* stream) {
    *stream << call.Export << '(' << call.Track << ", " << testing::PrintToString(call.Record) << ')';
}
