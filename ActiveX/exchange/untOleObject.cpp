#include "ActiveX/exchange/untOleObject.h"

#include <algorithm>

#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

namespace {

// The object's own failure, as against one of the call itself (an unknown member, a wrong argument).
[[noreturn]] void RaiseObjectFailure(EXCEPINFO& failure) {
    if (failure.pfnDeferredFillIn) failure.pfnDeferredFillIn(&failure);
    const TBstr source(failure.bstrSource);
    const TBstr description(failure.bstrDescription);
    const TBstr helpFile(failure.bstrHelpFile);
    // An object gives either a status or a code of its own.
    const long code = failure.scode != 0 ? failure.scode : failure.wCode != 0 ? failure.wCode : DISP_E_EXCEPTION;
    throw EOleException(TrimRight(WideStrToStr(description.Get())), code, WideStrToStr(source.Get()));
}

}  // namespace

TOleObject::TOleObject(const VARIANT& value) {
    const TVariant held(value);
    if (held.vt == VT_DISPATCH) object_ = held.pdispVal;
    if (held.vt == VT_UNKNOWN) object_ = QueryAs<IDispatch>(held.punkVal, IID_IDispatch);
}

TOleObject TOleObject::Create(std::string_view progId) {
    CLSID classId;
    OleCheck(CLSIDFromProgID(AnsiToWide(progId).c_str(), &classId));
    // As in CreateComObject: the server's library may be loaded now.
    const TFpuStateGuard guard;
    TOleObject created;
    OleCheck(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              created.object_.PutVoid()));
    return created;
}

DISPID TOleObject::FindMember(std::string_view name) const {
    if (!object_) throw EOleSysError(Format("Нет объекта для вызова %s", name), E_POINTER);
    std::wstring wideName = AnsiToWide(name);
    LPOLESTR names[] = {wideName.data()};
    DISPID member = DISPID_UNKNOWN;
    const HRESULT status = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
    if (status == DISP_E_UNKNOWNNAME) throw EOleSysError(Format("Объект не поддерживает %s", name), status);
    OleCheck(status);
    return member;
}

TVariant TOleObject::Invoke(std::string_view name, WORD kind, std::vector<TVariant> arguments) const {
    const DISPID member = FindMember(name);
    const bool put = kind == DISPATCH_PROPERTYPUT;
    DISPID newValue = DISPID_PROPERTYPUT;
    std::ranges::reverse(arguments);
    DISPPARAMS parameters{arguments.data(), put ? &newValue : nullptr, arguments.size(), put ? 1u : 0u};
    TVariant result;
    EXCEPINFO failure{};
    const HRESULT status = object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters,
                                           put ? nullptr : result.Put(), &failure, nullptr);
    if (status == DISP_E_EXCEPTION) RaiseObjectFailure(failure);
    OleCheck(status);
    return result;
}

TComPtr<IDispatch> CreateComObject(REFCLSID classId, REFIID interfaceId, DWORD context) {
    // The server's library may be loaded now, and may set the FPU as it likes.
    const TFpuStateGuard guard;
    TComPtr<IDispatch> object;
    OleCheck(CoCreateInstance(classId, nullptr, context, interfaceId, object.PutVoid()));
    return object;
}

TComPtr<IDispatch> CreateComObject(const TExport<decltype(DllGetClassObject)>& getClassObject, REFCLSID classId,
                                   REFIID interfaceId) {
    const TFpuStateGuard guard;
    TComPtr<IClassFactory> factory;
    OleCheck(getClassObject(classId, IID_IClassFactory, factory.PutVoid()));
    TComPtr<IDispatch> object;
    OleCheck(factory->CreateInstance(nullptr, interfaceId, object.PutVoid()));
    return object;
}

TVariant ByRef(TVariant& variable) {
    const bool typed = variable.vt != VT_EMPTY && variable.vt != VT_NULL && variable.vt != VT_DECIMAL;
    TVariant reference;
    reference.vt = VT_BYREF | (typed ? variable.vt : VARTYPE{VT_VARIANT});
    reference.byref = typed ? static_cast<void*>(&variable.llVal) : &variable;
    return reference;
}
