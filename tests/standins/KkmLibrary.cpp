#include "tests/standins/KkmLibrary.h"

#include <windows.h>

#include <algorithm>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

namespace {

KkmScript* current = nullptr;

}  // namespace

extern "C" __declspec(dllexport) KkmScript* CurrentKkmScript() {
    return current;
}

KkmLibrary::KkmLibrary(const std::string& folder) : path_(folder + "KKM.dll") {
    current = this;
}

KkmLibrary::~KkmLibrary() {
    current = nullptr;
}

void KkmLibrary::Install() const {
    if (!CopyFileA((GetModulePath() + "kkm.dll").c_str(), path_.c_str(), FALSE)) RaiseLastError(path_ + ": ");
}

bool KkmLibrary::Loaded() const {
    return GetModuleHandleA(path_.c_str()) != nullptr;
}

int KkmLibrary::Payments() const {
    return std::ranges::count_if(Calls, [](const std::string& call) { return call.starts_with("PayOperation"); });
}
