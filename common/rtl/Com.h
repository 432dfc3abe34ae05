// Owners of COM pointers, BSTR and VARIANT, and the conversion of their text to and from the ANSI code page.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <string>
#include <string_view>
#include <utility>

#include "common/rtl/Handles.h"

template <class Interface>
class TComPtr {
public:
    TComPtr() = default;
    // Takes a reference of its own.
    TComPtr(Interface* object) : object_(object) {
        if (object_) object_->AddRef();
    }
    TComPtr(const TComPtr& other) : TComPtr(other.object_) {}
    TComPtr(TComPtr&& other) noexcept : object_(other.Detach()) {}
    TComPtr& operator=(TComPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~TComPtr() { Reset(); }

    explicit operator bool() const { return object_ != nullptr; }
    Interface* operator->() const { return object_; }
    Interface* Get() const { return object_; }
    // Hands the reference to the caller.
    Interface* Detach() { return std::exchange(object_, nullptr); }

    void Reset() {
        if (Interface* object = Detach()) object->Release();
    }

    // The place for a call to store a new reference in.
    Interface** Put() {
        Reset();
        return &object_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

private:
    Interface* object_ = nullptr;
};

// Empty when there is no object or it lacks the interface.
template <class Interface>
TComPtr<Interface> QueryAs(IUnknown* object, REFIID id) {
    TComPtr<Interface> result;
    if (object && FAILED(object->QueryInterface(id, result.PutVoid()))) result.Detach();
    return result;
}

using TBstr = TOwner<BSTR, SysFreeString>;

TBstr StrToWideStr(std::string_view text);
// A null BSTR is the empty text.
std::string WideStrToStr(BSTR wide);

// As OleCheck, but throws EOleException where the thread holds error information.
void OleCheckErrorInfo(HRESULT status);

// Makes a call through an outside object's interface table and checks the status that `call` returns.
void OleCall(auto call) {
    // What an earlier failure has left must not pass for this one's.
    SetErrorInfo(0, nullptr);
    OleCheckErrorInfo(call());
}

// Adds no field, so an array of these is an array of VARIANT.
class TVariant : public VARIANT {
public:
    TVariant() { VariantInit(this); }
    TVariant(int value);
    TVariant(double value);
    TVariant(bool value);
    TVariant(std::string_view text);
    TVariant(const std::string& text) : TVariant(std::string_view(text)) {}
    TVariant(const char* text) : TVariant(std::string_view(text)) {}
    TVariant(IDispatch* object);
    TVariant(IUnknown* object);
    // Copies what `other` holds or refers to.
    explicit TVariant(const VARIANT& other);

    TVariant(const TVariant& other);
    TVariant(TVariant&& other) noexcept : VARIANT(other.Detach()) {}
    TVariant& operator=(TVariant other) noexcept;
    ~TVariant() { VariantClear(this); }

    // Hands the value to the caller.
    VARIANT Detach();
    // The place for a call to store a new value in.
    VARIANT* Put();

    // These convert by the rules of automation and throw EOleSysError where it refuses.
    TVariant As(VARTYPE type) const;
    int AsInteger() const { return As(VT_I4).lVal; }
    double AsFloat() const { return As(VT_R8).dblVal; }
    bool AsBool() const { return As(VT_BOOL).boolVal != VARIANT_FALSE; }
    std::string AsString() const { return WideStrToStr(As(VT_BSTR).bstrVal); }
};
