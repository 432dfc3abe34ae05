/*
 * Creates objects for COM and writes or removes the registry entries of their classes under
 * HKEY_CLASSES_ROOT. The base factory writes the class key and the module's path; the control's
 * factory calls it first and then adds the ProgID, the keys that mark a control, and the version
 * and identifier read from the module's own type library. The type library itself is registered
 * separately. A registry refusal leaves these functions as an exception.
 */
#include "ActiveX/host/ComFactory.h"

#include <comcat.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Registry.h"
#include "common/rtl/Text.h"

namespace {

std::string GuidToString(REFGUID id) {
    // sizeof counts the terminating null as well: 38 characters and the null make 39, exactly what
    // StringFromGUID2 needs. In a shorter buffer it writes nothing and returns 0.
    wchar_t text[sizeof "{00000000-0000-0000-0000-000000000000}"];
    StringFromGUID2(id, text, std::size(text));
    return WideToAnsi(text);
}

// regsvr32 explains this status as a lack of rights, which it nearly always is.
[[noreturn]] void RaiseAccessDenied() {
    throw EOleSysError({}, E_ACCESSDENIED);
}

void WriteKey(const std::string& path, const std::string& value = {}) {
    TRegistry classes(HKEY_CLASSES_ROOT);
    if (!classes.OpenKey(path, true)) RaiseAccessDenied();
    classes.WriteString("", value);
}

// A missing key is passed over; only one that exists and cannot be deleted counts as a failure.
void RemoveKey(const std::string& path) {
    const TRegistry classes(HKEY_CLASSES_ROOT);
    if (classes.KeyExists(path) && !classes.DeleteKey(path)) RaiseAccessDenied();
}

// The library owns the structure, which may not be read after ReleaseTLibAttr. It holds plain
// values only, so a copy can outlive it.
TLIBATTR AttributesOf(ITypeLib& library) {
    TLIBATTR* attributes = nullptr;
    OleCheck(library.GetLibAttr(&attributes));
    const TLIBATTR copy = *attributes;
    library.ReleaseTLibAttr(attributes);
    return copy;
}

}  // namespace

std::string TComFactory::ClassKey() const {
    return "CLSID\\" + GuidToString(class_.ClassID);
}

void TComFactory::UpdateRegistry(bool add) const {
    if (!add) return RemoveKey(ClassKey());
    WriteKey(ClassKey(), class_.Description);
    // No ThreadingModel: all objects of a process share one device list, so COM must keep them on one thread.
    WriteKey(ClassKey() + "\\InprocServer32", GetModuleName());
}

STDMETHODIMP TComFactory::CreateInstance(IUnknown* outer, REFIID id, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // The pointer from Create lasts only for this expression. QueryInterface adds the caller's
    // reference; if the interface is not supported, the temporary's release is the last one and
    // the object goes away.
    return ComGuard([&] { return class_.Create()->QueryInterface(id, object); });
}

STDMETHODIMP TComFactory::LockServer(BOOL lock) {
    lock ? LockModule() : UnlockModule();
    return S_OK;
}

void TKmxActiveXControlFactory::UpdateRegistry(bool add) const {
    TComFactory::UpdateRegistry(add);
    // ProgID must be set for a control, because a std::string cannot be made from the null that
    // TComClass has by default.
    const std::string progID = class_.ProgID;
    if (!add) return RemoveKey(progID);

    WriteKey(progID, class_.Description);
    WriteKey(progID + "\\CLSID", GuidToString(class_.ClassID));

    const std::string key = ClassKey();
    const TLIBATTR library = AttributesOf(*LoadModuleTypeLib().Get());
    WriteKey(key + "\\ProgID", progID);
    WriteKey(key + "\\TypeLib", GuidToString(library.guid));
    WriteKey(key + "\\Version", Format("%d.%d", library.wMajorVerNum, library.wMinorVerNum));
    WriteKey(key + "\\Control");
    WriteKey(key + "\\Implemented Categories\\" + GuidToString(CATID_Control));
    WriteKey(key + "\\MiscStatus", "0");
    // These bits apply to the content aspect, under MiscStatus\1, and the 0 above answers for
    // other aspects. The unary plus turns the enumerator into an integer for Format.
    WriteKey(key + Format("\\MiscStatus\\%d", +DVASPECT_CONTENT), std::to_string(class_.MiscStatus));
    WriteKey(key + "\\ToolboxBitmap32", Format("%s,%d", GetModuleName(), class_.ToolboxBitmapID));
}

void UpdateTypeLibRegistry(bool add) {
    const TComPtr<ITypeLib> library = LoadModuleTypeLib();
    if (add) return OleCheck(RegisterTypeLib(library.Get(), StrToWideStr(GetModuleName()).Get(), nullptr));

    const TLIBATTR it = AttributesOf(*library.Get());
    TBstr registeredPath;
    // UnRegisterTypeLib fails for a library that is not registered, so the path query comes first
    // and its failure means there is nothing to remove.
    if (SUCCEEDED(QueryPathOfRegTypeLib(it.guid, it.wMajorVerNum, it.wMinorVerNum, it.lcid, registeredPath.Put()))) {
        OleCheck(UnRegisterTypeLib(it.guid, it.wMajorVerNum, it.wMinorVerNum, it.lcid, it.syskind));
    }
}
