#include "ActiveX/PinPayProtocol/untPayGateClass.h"

#include "common/KmxLog.h"
#include "common/rtl/Format.h"

TPayGate::~TPayGate() {
    factory_ = {};
    if (!library_) return;
    if (!library_->CanUnloadNow) {
        LogWriteMode("TPayGate. CanUnloadNow not found in the library!");
    } else if (const HRESULT status = library_->CanUnloadNow(); status != S_OK) {
        LogWriteMode(Format("TPayGate. CanUnloadNow returned %.8x", status));
    }
}

TComPtr<IDispatch> TPayGate::CreateObject(REFCLSID classId, REFIID interfaceId) {
    return CreateComObject(LoadOnce(library_, folder_).GetClassObject, classId, interfaceId);
}
