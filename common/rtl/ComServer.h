// What every COM object of the library is built from: reference counting, IDispatch, and the guard of a slot.
//
//   class TProviders : public TDualObject<IProviders> {
//       STDMETHODIMP GetName(BSTR* name) override { return ComReturn(name, [&] { return NameAsBstr().Release(); }); }
//   };
//   TComPtr<TProviders> providers = CreateComObject<TProviders>();
#pragma once

#include <algorithm>
#include <atomic>
#include <span>
#include <type_traits>

#include "common/rtl/Com.h"

// Objects and locks keep the library loaded.
void LockModule();
void UnlockModule();
bool ModuleIsLocked();

// The module's own type library. It need not be registered.
TComPtr<ITypeLib> LoadModuleTypeLib();
TComPtr<ITypeInfo> LoadModuleTypeInfo(REFGUID id);

// Inside a catch block: publishes the exception's message as the thread's error information and gives the status
// that an EOleSysError carries, or E_UNEXPECTED.
HRESULT CurrentExceptionToStatus() noexcept;

// Runs the body of a slot. It returns a status, or nothing for S_OK.
template <class Body>
HRESULT ComGuard(Body&& body) noexcept {
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return S_OK;
        } else {
            return body();
        }
    } catch (...) {
        return CurrentExceptionToStatus();
    }
}

// The same for a slot that hands out one value, which is left empty when `make` throws.
template <class Value, class Make>
HRESULT ComReturn(Value* out, Make&& make) noexcept {
    if (!out) return E_POINTER;
    *out = {};
    return ComGuard([&] { *out = make(); });
}

// A copy for the caller to free with CoTaskMemFree.
template <class Item>
Item* CopyToTaskMemory(std::span<const Item> items) {
    auto* copy = static_cast<Item*>(CoTaskMemAlloc(items.size_bytes()));
    if (!copy) throw std::bad_alloc();
    std::ranges::copy(items, copy);
    return copy;
}

// The root of every object. Create one with CreateComObject.
class TComObject : public IUnknown {
public:
    TComObject() { LockModule(); }
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;
    virtual ~TComObject() { UnlockModule(); }

    // Runs once the whole object stands and may be asked for its interfaces.
    virtual void Initialize() {}

    IUnknown* Identity() { return this; }

    STDMETHODIMP QueryInterface(REFIID id, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

protected:
    // Takes no reference; nullptr for an interface that the object lacks.
    virtual IUnknown* FindInterface(REFIID id) { return id == IID_IUnknown ? this : nullptr; }

private:
    std::atomic<ULONG> references_ = 0;
};

template <class Object, class... Arguments>
TComPtr<Object> CreateComObject(Arguments&&... arguments) {
    TComPtr<Object> object(new Object(std::forward<Arguments>(arguments)...));
    object->Initialize();
    return object;
}

// Adds interfaces to `Base`, which is TComObject or a descendant. To answer for an interface's ancestor too,
// override FindInterface.
template <class Base, class... Interfaces>
class TImplements : public Base, public Interfaces... {
public:
    using Base::Base;

    STDMETHODIMP QueryInterface(REFIID id, void** object) override { return Base::QueryInterface(id, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return Base::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return Base::Release(); }

protected:
    IUnknown* FindInterface(REFIID id) override {
        IUnknown* found = nullptr;
        ((found = id == __uuidof(Interfaces) ? static_cast<Interfaces*>(this) : found), ...);
        return found ? found : Base::FindInterface(id);
    }
};

// Adds a dual interface of the module's type library, which then answers for IDispatch.
template <class Interface, class Base = TComObject>
class TDualObject : public TImplements<Base, Interface, ISupportErrorInfo> {
    using Inherited = TImplements<Base, Interface, ISupportErrorInfo>;

public:
    using Inherited::Inherited;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        return ComReturn(count, [] { return 1; });
    }

    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info) return E_POINTER;
        *info = index == 0 ? TComPtr(typeInfo_).Detach() : nullptr;
        return *info ? S_OK : DISP_E_BADINDEX;
    }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return names && ids ? typeInfo_->GetIDsOfNames(names, count, ids) : E_POINTER;
    }

    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT* badArgument) override {
        if (!arguments) return E_POINTER;
        // Scripts assign an object by reference; our properties have one setter for both ways.
        if (flags & DISPATCH_PROPERTYPUTREF) flags = (flags & ~DISPATCH_PROPERTYPUTREF) | DISPATCH_PROPERTYPUT;
        return typeInfo_->Invoke(static_cast<Interface*>(this), member, flags, arguments, result, exception,
                                 badArgument);
    }

    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID id) override { return id == __uuidof(Interface) ? S_OK : S_FALSE; }

protected:
    IUnknown* FindInterface(REFIID id) override {
        return id == IID_IDispatch ? static_cast<Interface*>(this) : Inherited::FindInterface(id);
    }

private:
    // Held by the object rather than by the module, so that nothing is left to release under the loader lock.
    const TComPtr<ITypeInfo> typeInfo_ = LoadModuleTypeInfo(__uuidof(Interface));
};
