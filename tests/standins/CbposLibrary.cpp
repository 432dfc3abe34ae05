#include "tests/standins/CbposLibrary.h"

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"

namespace {

CbposScript* current = nullptr;

}  // namespace

extern "C" __declspec(dllexport) CbposScript* CurrentCbposScript() {
    return current;
}

CbposLibrary::CbposLibrary(const std::string& folder) : path_(folder + "cbposlib1.dll") {
    current = this;
}

CbposLibrary::~CbposLibrary() {
    current = nullptr;
}

void CbposLibrary::Install(Variant variant) const {
    constexpr const char* kFiles[] = {"cbposlib_whole.dll", "cbposlib_incomplete.dll"};
    if (!CopyFileA((GetModulePath() + kFiles[variant]).c_str(), path_.c_str(), FALSE)) RaiseLastError(path_ + ": ");
}

void CbposLibrary::Remove() const {
    if (!DeleteFileA(path_.c_str())) RaiseLastError(path_ + ": ");
}

bool CbposLibrary::Loaded() const {
    return GetModuleHandleA(path_.c_str()) != nullptr;
}
