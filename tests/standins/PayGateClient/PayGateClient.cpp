// The PinPay gateway's client library. Its classes live in the test program, which scripts them: see PayGate.h.
#include <objbase.h>

namespace {

decltype(&DllGetClassObject) getClassObject;
decltype(&DllCanUnloadNow) canUnloadNow;

}  // namespace

extern "C" void Serve(decltype(getClassObject) classes, decltype(canUnloadNow) idle) {
    getClassObject = classes;
    canUnloadNow = idle;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID id, void** object) {
    return getClassObject ? getClassObject(classId, id, object) : CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() {
    return canUnloadNow ? canUnloadNow() : S_OK;
}
