// The library's four entry points, and the table of the classes that it serves.
#include <olectl.h>

#include <vector>

#include "ActiveX/host/ComFactory.h"
#include "ActiveX/host/untPropertyPage.h"
#include "ActiveX/host/untRemitra.h"

namespace {

// The factories are made anew for each call and released with the list. The control's factory goes
// in as a plain pointer, which converts to the base class.
std::vector<TComPtr<TComFactory>> Factories() {
    return {
        CreateComObject<TKmxActiveXControlFactory>(kRemitraClass).Get(),
        CreateComObject<TComFactory>(kPropertyPageClass),
    };
}

}  // namespace

STDAPI DllGetClassObject(REFCLSID classID, REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    return ComGuard([&] {
        for (const auto& factory : Factories()) {
            // The caller's reference from QueryInterface keeps the factory alive after the list is
            // gone.
            if (factory->ClassID() == classID) return factory->QueryInterface(id, object);
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    });
}

STDAPI DllCanUnloadNow() {
    return ModuleIsLocked() ? S_FALSE : S_OK;
}

STDAPI DllRegisterServer() {
    return ComGuard([] {
        UpdateTypeLibRegistry(true);
        for (const auto& factory : Factories()) factory->UpdateRegistry(true);
    });
}

STDAPI DllUnregisterServer() {
    return ComGuard([] {
        // Takes the entries away in the reverse order of registration, with the type library last.
        for (const auto& factory : Factories()) factory->UpdateRegistry(false);
        UpdateTypeLibRegistry(false);
    });
}
