#include "tests/standins/PosLink.h"

#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>

#include <atomic>

#include "common/rtl/Com.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"

namespace {

constexpr const CLSID& kClass = kPosLinkClass;
constexpr const IID& kInterface = kPosLinkInterface;
constexpr IID kEvents{0xE7D09775, 0xE86A, 0x4869, {0xA9, 0xA3, 0x78, 0x7C, 0xA4, 0x31, 0x37, 0x11}};

std::string Text(BSTR text) {
    return WideStrToStr(text);
}

HRESULT Give(BSTR* out, const std::string& text) {
    *out = StrToWideStr(text).Release();
    return S_OK;
}

PosLinkObject* timed = nullptr;

}  // namespace

// The one object of a class; it is also its own connection point.
class PosLinkObject : public IPosLinkTable, public IConnectionPointContainer, public IConnectionPoint {
public:
    explicit PosLinkObject(PosLink& script) : script_(script) { ++script_.living_; }

    // IUnknown, answered by all three.
    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IDispatch || id == kInterface) {
            *object = static_cast<IPosLinkTable*>(this);
        } else if (id == IID_IConnectionPointContainer) {
            *object = static_cast<IConnectionPointContainer*>(this);
        } else if (id == IID_IConnectionPoint) {
            *object = static_cast<IConnectionPoint*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: early binding only.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT __stdcall Initialize(VARIANT_BOOL* result) override {
        script_.Calls.push_back("Initialize()");
        *result = script_.StartAnswer;
        return S_OK;
    }
    HRESULT __stdcall Gap8() override { return E_NOTIMPL; }
    HRESULT __stdcall Gap9() override { return E_NOTIMPL; }
    HRESULT __stdcall Gap10() override { return E_NOTIMPL; }
    HRESULT __stdcall GetTerminalIdText(BSTR* value) override { return Give(value, script_.TerminalId); }
    HRESULT __stdcall GetIsBusy(VARIANT_BOOL* value) override {
        *value = script_.Busy ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT __stdcall GetIsDayOpen(VARIANT_BOOL* value) override {
        *value = script_.DayOpen ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT __stdcall OpenDay(VARIANT_BOOL* result) override {
        return Start("OpenDay()", script_.DayOpenResult, script_.ResultMessage, result, PosLink::Completion::Later);
    }
    HRESULT __stdcall CloseDay(VARIANT_BOOL* result) override {
        return Start("CloseDay()", script_.DayCloseResult, script_.DayCloseMessage, result, PosLink::Completion::Later);
    }
    HRESULT __stdcall Gap16() override { return E_NOTIMPL; }
    HRESULT __stdcall Purchase(BSTR track, BSTR amount, BSTR currency, LONG zero, VARIANT_BOOL* result) override {
        return Payment("Purchase", track, amount, currency, zero, result);
    }
    HRESULT __stdcall Refund(BSTR track, BSTR amount, BSTR currency, LONG zero, VARIANT_BOOL* result) override {
        return Payment("Refund", track, amount, currency, zero, result);
    }
    HRESULT __stdcall Gap19() override { return E_NOTIMPL; }
    HRESULT __stdcall Gap20() override { return E_NOTIMPL; }
    HRESULT __stdcall VoidLast(VARIANT_BOOL* result) override {
        ++script_.Requests;
        return Start("VoidLast()", script_.Result, script_.ResultMessage, result, script_.Completes);
    }
    HRESULT __stdcall AbortRequest() override {
        script_.Calls.push_back("AbortRequest()");
        script_.Busy = false;
        StopTimer();
        return S_OK;
    }
    HRESULT __stdcall Finish() override {
        script_.Calls.push_back("Finish()");
        script_.Busy = false;
        return S_OK;
    }
    HRESULT __stdcall GetResultCode(short* value) override {
        *value = result_;
        return S_OK;
    }
    HRESULT __stdcall GetResultText1(BSTR* value) override { return Give(value, "R1"); }
    HRESULT __stdcall GetAuthCode(BSTR* value) override { return Give(value, script_.AuthCode); }
    HRESULT __stdcall GetCardTypeCode(BSTR* value) override { return Give(value, script_.CardTypeCode); }
    HRESULT __stdcall GetResponseCode(BSTR* value) override { return Give(value, script_.ResponseCode); }
    HRESULT __stdcall GetResultMessage(BSTR* value) override { return Give(value, message_); }
    HRESULT __stdcall GetAmexTerminalId(BSTR* value) override { return Give(value, script_.AmexTerminalId); }
    HRESULT __stdcall Gap31() override { return E_NOTIMPL; }
    HRESULT __stdcall GetReferenceNumber(BSTR* value) override { return Give(value, script_.ReferenceNumber); }
    HRESULT __stdcall AmexPurchase(BSTR track, BSTR amount, BSTR currency, LONG zero, VARIANT_BOOL* result) override {
        return Payment("AmexPurchase", track, amount, currency, zero, result);
    }
    HRESULT __stdcall Gap34() override { return E_NOTIMPL; }
    HRESULT __stdcall Gap35() override { return E_NOTIMPL; }
    HRESULT __stdcall AmexRefund(BSTR track, BSTR amount, BSTR currency, LONG zero, VARIANT_BOOL* result) override {
        return Payment("AmexRefund", track, amount, currency, zero, result);
    }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID id, IConnectionPoint** point) override {
        *point = nullptr;
        if (id != kEvents) return CONNECT_E_NOCONNECTION;
        *point = this;
        AddRef();
        return S_OK;
    }

    // IConnectionPoint
    STDMETHODIMP GetConnectionInterface(IID* id) override {
        *id = kEvents;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
        *container = this;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
        if (sink_) return CONNECT_E_ADVISELIMIT;
        sink_ = QueryAs<IDispatch>(sink, kEvents);
        if (!sink_) return CONNECT_E_CANNOTCONNECT;
        script_.Calls.push_back("Advise");
        *cookie = 1;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override {
        if (cookie != 1 || !sink_) return CONNECT_E_NOCONNECTION;
        script_.Calls.push_back("Unadvise");
        sink_.Reset();
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    virtual ~PosLinkObject() {
        StopTimer();
        --script_.living_;
    }

    HRESULT Payment(const char* name, BSTR track, BSTR amount, BSTR currency, LONG zero, VARIANT_BOOL* result) {
        ++script_.Requests;
        const std::string call =
            Format("%s('%s', '%s', '%s', %d)", name, Text(track), Text(amount), Text(currency), static_cast<int>(zero));
        return Start(call, script_.Result, script_.ResultMessage, result, script_.Completes);
    }

    HRESULT Start(const std::string& call, short outcome, const std::string& message, VARIANT_BOOL* result,
                  PosLink::Completion when) {
        script_.Calls.push_back(call);
        *result = script_.StartAnswer;
        if (script_.StartAnswer != VARIANT_TRUE) return S_OK;
        script_.Busy = true;
        result_ = outcome;
        message_ = message;
        closing_ = call == "CloseDay()";
        opening_ = call == "OpenDay()";
        if (when == PosLink::Completion::InsideStart) Complete();
        if (when == PosLink::Completion::Later) {
            StopTimer();
            timed = this;
            timer_ = SetTimer(nullptr, 0, script_.CompletionMs, &PosLinkObject::OnTimer);
        }
        return S_OK;
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
        if (timed) timed->Complete();
    }

    void StopTimer() {
        if (timer_) KillTimer(nullptr, timer_);
        timer_ = 0;
        if (timed == this) timed = nullptr;
    }

    void Complete() {
        StopTimer();
        if (opening_ && result_ == 0) script_.DayOpen = true;
        if (closing_ && result_ == 0) {
            HANDLE file = CreateFileA(script_.TotalsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, script_.TotalsText.data(), script_.TotalsText.size(), &written, nullptr);
            CloseHandle(file);
            message_ = script_.TotalsPath;
            script_.DayOpen = false;
        }
        if (!sink_) return;
        const TComPtr<IDispatch> sink = sink_;
        for (const std::string& text : script_.Progress) {
            TVariant argument = text;
            DISPPARAMS parameters{&argument, nullptr, 1, 0};
            sink->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
        }
        DISPPARAMS none{};
        sink->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
    }

    PosLink& script_;
    std::atomic<ULONG> references_ = 0;
    TComPtr<IDispatch> sink_;
    UINT_PTR timer_ = 0;
    short result_ = 0;
    std::string message_;
    bool closing_ = false;
    bool opening_ = false;
};

namespace {

class Factory : public IClassFactory {
public:
    explicit Factory(PosLink& script) : script_(script) {}
    virtual ~Factory() = default;

    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        *object = id == IID_IUnknown || id == IID_IClassFactory ? this : nullptr;
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        const TComPtr<IUnknown> created(static_cast<IPosLinkTable*>(new PosLinkObject(script_)));
        script_.Calls.push_back("new");
        return created->QueryInterface(id, object);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    PosLink& script_;
    std::atomic<ULONG> references_ = 0;
};

}  // namespace

PosLink::PosLink() {
    const TComPtr<IClassFactory> factory(new Factory(*this));
    OleCheck(CoRegisterClassObject(kClass, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration_));
}

PosLink::~PosLink() {
    CoRevokeClassObject(registration_);
    // Its objects would go on writing to it.
    EXPECT_EQ(living_, 0) << "A POSLink object outlives its stand-in: make the stand-in before the driver";
}
