#include "tests/standins/AuthLibLibrary.h"

#include <windows.h>

#include <algorithm>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

namespace {

AuthLibScript* current = nullptr;

}  // namespace

extern "C" __declspec(dllexport) AuthLibScript* CurrentAuthLibScript() {
    return current;
}

AuthLibLibrary::AuthLibLibrary(const std::string& folder) : path_(folder + "AuthLibIso.dll") {
    current = this;
}

AuthLibLibrary::~AuthLibLibrary() {
    current = nullptr;
}

void AuthLibLibrary::Install(Variant variant) const {
    constexpr const char* kFiles[] = {"authlib_full.dll", "authlib_incomplete.dll"};
    if (!CopyFileA((GetModulePath() + kFiles[variant]).c_str(), path_.c_str(), FALSE)) RaiseLastError(path_ + ": ");
}

bool AuthLibLibrary::Loaded() const {
    return GetModuleHandleA(path_.c_str()) != nullptr;
}

std::vector<AuthLibMessage> AuthLibLibrary::Requests() const {
    std::vector<AuthLibMessage> requests;
    for (const AuthLibCall& call : Calls) {
        if (call.Export == "SendReqIso") requests.push_back(call.Request);
    }
    return requests;
}

int AuthLibLibrary::Count(const std::string& name) const {
    return std::ranges::count(Calls, name, &AuthLibCall::Export);
}

void PrintTo(const AuthLibCall& call, std::ostream* stream) {
    *stream << call.Export << '(' << call.Configuration << ", in " << call.Folder << ", " << call.Request.size()
            << " entries)";
}
