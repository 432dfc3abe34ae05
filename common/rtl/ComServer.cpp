#include "common/rtl/ComServer.h"

#include "common/rtl/Exceptions.h"

namespace {

constinit std::atomic<long> moduleLocks = 0;

void PublishError(const char* message) noexcept {
    try {
        TComPtr<ICreateErrorInfo> error;
        OleCheck(CreateErrorInfo(error.Put()));
        OleCheck(error->SetDescription(StrToWideStr(message).Get()));
        SetErrorInfo(0, QueryAs<IErrorInfo>(error.Get(), IID_IErrorInfo).Get());
    } catch (const std::exception&) {
        // No text is better than that of an earlier failure.
        SetErrorInfo(0, nullptr);
    }
}

}  // namespace

void LockModule() {
    ++moduleLocks;
}

void UnlockModule() {
    --moduleLocks;
}

bool ModuleIsLocked() {
    return moduleLocks > 0;
}

TComPtr<ITypeLib> LoadModuleTypeLib() {
    wchar_t path[4 * MAX_PATH] = {};
    if (!GetModuleFileNameW(ThisModule(), path, std::size(path) - 1)) RaiseLastError();
    TComPtr<ITypeLib> library;
    OleCheck(LoadTypeLibEx(path, REGKIND_NONE, library.Put()));
    return library;
}

TComPtr<ITypeInfo> LoadModuleTypeInfo(REFGUID id) {
    TComPtr<ITypeInfo> info;
    OleCheck(LoadModuleTypeLib()->GetTypeInfoOfGuid(id, info.Put()));
    return info;
}

HRESULT CurrentExceptionToStatus() noexcept {
    try {
        throw;
    } catch (const EOleSysError& error) {
        PublishError(error.what());
        return FAILED(error.ErrorCode) ? error.ErrorCode : E_UNEXPECTED;
    } catch (const std::exception& error) {
        PublishError(error.what());
    } catch (...) {
        SetErrorInfo(0, nullptr);
    }
    return E_UNEXPECTED;
}

STDMETHODIMP TComObject::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = TComPtr(FindInterface(id)).Detach();
    return *object ? S_OK : E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) TComObject::AddRef() {
    return ++references_;
}

STDMETHODIMP_(ULONG) TComObject::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        // A reference taken and dropped while the object is being destroyed must not destroy it again.
        references_ = 1;
        delete this;
    }
    return left;
}
