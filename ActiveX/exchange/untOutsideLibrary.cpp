#include "ActiveX/exchange/untOutsideLibrary.h"

#include <xmmintrin.h>

#include "ActiveX/base/untErrors.h"
#include "common/KmxStrUtils.h"

namespace {

// Given anything but a full path, Windows would also search folders that are not the device's.
std::string FullPath(const std::string& path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (length == 0) RaiseLastError();
    if (length >= sizeof full) RaiseOSError({}, ERROR_FILENAME_EXCED_RANGE);
    return full;
}

}  // namespace

TFpuStateGuard::TFpuStateGuard() : mxcsr_(_mm_getcsr()) {
    asm volatile("fnstcw %0" : "=m"(controlWord_));
}

TFpuStateGuard::~TFpuStateGuard() {
    // An exception that the library left pending would fire as soon as the host's word unmasks it.
    asm volatile("fnclex; fldcw %0" : : "m"(controlWord_));
    _mm_setcsr(mxcsr_);
}

TOutsideLibrary::TOutsideLibrary(const std::string& path) {
    const std::string fullPath = FullPath(path);
    const TFpuStateGuard guard;
    module_.Reset(LoadLibraryExA(fullPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module_) RaiseLastError();
}

TOutsideLibrary::~TOutsideLibrary() {
    const TFpuStateGuard guard;
    module_.Reset();
}

void* TOutsideLibrary::Required(const char* name) const {
    void* address = Optional(name);
    if (!address) RaiseLastError();
    return address;
}

void* TOutsideLibrary::Optional(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(module_.Get(), name));
}

void RaiseLibraryError(std::string_view extraText, const EOSError& cause) {
    throw EErrorDrv(kResultLibraryError, {.Extra = StringReplaceAll(extraText, "%s", cause.what())});
}
