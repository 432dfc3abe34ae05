// The least that any driver could cost: a dual object behind DispInvoke whose members only write lines to a log, and
// whose authorization, for a whole operation, makes the least exchange with the outside system.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/FloorInterface.h"
#include "common/rtl/ComServer.h"
#include "common/rtl/Exceptions.h"

// Lives on the stack, and shares no code with the driver on the way of a call.
class Floor final : public IFloor {
public:
    using Lines = std::vector<std::string>;

    // Each call writes the lines of the script's next entry, and after the last entry comes the first. They are
    // appended, as the driver must append to a log that another process may be writing too. `exchange`, where given,
    // is what OnLineAuthorization does with the outside system before its lines.
    Floor(const std::string& logName, std::vector<Lines> script, std::function<void()> exchange = {})
        : log_(CreateFileA(logName.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)),
          script_(std::move(script)),
          exchange_(std::move(exchange)) {
        if (!log_) RaiseLastError(logName + ": ");
    }

    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return DispGetIDsOfNames(type_.Get(), names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT* badArgument) override {
        return DispInvoke(this, type_.Get(), member, flags, arguments, result, exception, badArgument);
    }

    STDMETHODIMP get_ResultCode(LONG* value) override { return Answer(value); }
    STDMETHODIMP get_AdditionalText(BSTR* value) override { return Answer(value); }
    STDMETHODIMP put_Sum(double) override { return Log(); }
    STDMETHODIMP put_OperationType(LONG) override { return Log(); }
    STDMETHODIMP put_DataTracks(BSTR) override { return Log(); }
    STDMETHODIMP PrepareOnLineAuthorization(LONG* result) override { return Answer(result); }
    STDMETHODIMP OnLineAuthorization(LONG* result) override {
        // Nothing may be thrown through DispInvoke; the call's failure reaches the caller as its result.
        try {
            if (exchange_) exchange_();
        } catch (const std::exception& failure) {
            ADD_FAILURE() << "The floor's exchange: " << failure.what();
            return E_FAIL;
        }
        return Answer(result);
    }
    STDMETHODIMP get_TextCount(LONG* value) override { return Answer(value); }
    STDMETHODIMP put_TextIndex(LONG) override { return Log(); }
    STDMETHODIMP get_Text(BSTR* value) override { return Answer(value); }
    STDMETHODIMP put_Account(BSTR) override { return Log(); }
    STDMETHODIMP ResetState(LONG* result) override { return Answer(result); }

private:
    HRESULT Answer(LONG* value) {
        *value = 0;
        return Log();
    }

    HRESULT Answer(BSTR* value) {
        *value = SysAllocString(L"ОДОБРЕНО");
        return Log();
    }

    HRESULT Log() {
        for (const std::string& line : script_[next_]) {
            if (DWORD written; !WriteFile(log_.Get(), line.data(), line.size(), &written, nullptr)) return E_FAIL;
        }
        if (++next_ == script_.size()) next_ = 0;
        return S_OK;
    }

    const TComPtr<ITypeInfo> type_ = LoadModuleTypeInfo(IID_IFloor);
    const TFileHandle log_;
    const std::vector<Lines> script_;
    const std::function<void()> exchange_;
    size_t next_ = 0;
};
