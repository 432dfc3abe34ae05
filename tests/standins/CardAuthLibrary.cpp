#include "tests/standins/CardAuthLibrary.h"

#include <windows.h>

#include <algorithm>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

namespace {

CardAuthScript* current = nullptr;

}  // namespace

extern "C" __declspec(dllexport) CardAuthScript* CurrentCardAuthScript() {
    return current;
}

CardAuthLibrary::CardAuthLibrary(const std::string& folder) : path_(folder + "cardauth.dll") {
    current = this;
}

CardAuthLibrary::~CardAuthLibrary() {
    current = nullptr;
}

void CardAuthLibrary::Install() const {
    if (!CopyFileA((GetModulePath() + "cardauth.dll").c_str(), path_.c_str(), FALSE)) RaiseLastError(path_ + ": ");
}

bool CardAuthLibrary::Loaded() const {
    return GetModuleHandleA(path_.c_str()) != nullptr;
}

int CardAuthLibrary::Operations() const {
    return std::ranges::count_if(Calls, [](const std::string& call) {
        return call == "PURCHASE" || call == "MERCH_RETURN" || call == "VOID" || call == "BALANCE";
    });
}
