// Class factories: each creates the objects of one class and keeps that class's registry entries.
#pragma once

#include <string>

#include "common/rtl/ComServer.h"

// One class that the library serves.
struct TComClass {
    const CLSID& ClassID;
    const char* Description;
    TComPtr<IUnknown> (*Create)();
    // Only a control has these.
    const char* ProgID = nullptr;
    int ToolboxBitmapID = 0;
    DWORD MiscStatus = 0;
};

// For TComClass::Create.
template <class Object>
TComPtr<IUnknown> CreateInstanceOf() {
    return CreateComObject<Object>()->Identity();
}

class TComFactory : public TImplements<TComObject, IClassFactory> {
public:
    explicit TComFactory(const TComClass& comClass) : class_(comClass) {}

    REFCLSID ClassID() const { return class_.ClassID; }
    // Removing what is not registered succeeds.
    virtual void UpdateRegistry(bool add) const;

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** object) override;
    STDMETHODIMP LockServer(BOOL lock) override;

protected:
    std::string ClassKey() const;

    const TComClass& class_;
};

class TKmxActiveXControlFactory : public TComFactory {
public:
    using TComFactory::TComFactory;

    void UpdateRegistry(bool add) const override;
};

void UpdateTypeLibRegistry(bool add);
