// Makes a control with a dual interface an external component of 1C:Enterprise. The members that have a Russian name
// in the type library are published under both names, and each call of 1C becomes a call of the control's IDispatch.
#pragma once

#include <string>
#include <vector>

#include "ActiveX/host/ActiveXControl.h"
#include "ActiveX/host/AddIn1C.h"

class TKmxActiveX1CControl : public TImplements<TActiveXControl, IInitDone, ILanguageExtender> {
public:
    using TImplements::TImplements;

    void Initialize() override;

    // IInitDone
    STDMETHODIMP Init(IDispatch* connection) override;
    STDMETHODIMP Done() override;
    STDMETHODIMP GetInfo(SAFEARRAY** info) override;

    // ILanguageExtender
    STDMETHODIMP RegisterExtensionAs(BSTR* name) override;
    STDMETHODIMP GetNProps(LONG* count) override;
    STDMETHODIMP FindProp(BSTR name, LONG* index) override;
    STDMETHODIMP GetPropName(LONG index, LONG alias, BSTR* name) override;
    STDMETHODIMP GetPropVal(LONG index, VARIANT* value) override;
    STDMETHODIMP SetPropVal(LONG index, VARIANT* value) override;
    STDMETHODIMP IsPropReadable(LONG index, BOOL* flag) override;
    STDMETHODIMP IsPropWritable(LONG index, BOOL* flag) override;
    STDMETHODIMP GetNMethods(LONG* count) override;
    STDMETHODIMP FindMethod(BSTR name, LONG* index) override;
    STDMETHODIMP GetMethodName(LONG index, LONG alias, BSTR* name) override;
    STDMETHODIMP GetNParams(LONG index, LONG* count) override;
    STDMETHODIMP GetParamDefValue(LONG index, LONG parameter, VARIANT* value) override;
    STDMETHODIMP HasRetVal(LONG index, BOOL* flag) override;
    STDMETHODIMP CallAsProc(LONG index, SAFEARRAY** parameters) override;
    STDMETHODIMP CallAsFunc(LONG index, VARIANT* result, SAFEARRAY** parameters) override;

    // A published property or method.
    struct TMember {
        std::string EnglishName;
        std::string RussianName;
        DISPID DispatchID;
        bool Readable = false;
        bool Writable = false;
        int ParameterCount = 0;
    };
    using TMembers = std::vector<TMember>;

private:
    TComPtr<IDispatch> OwnDispatch();
    TComPtr<ITypeInfo> OwnTypeInfo();
    void Publish(ITypeInfo& type, const FUNCDESC& function);
    HRESULT InvokeMember(const TMembers& members, LONG index, WORD kind, DISPPARAMS arguments, VARIANT* result);

    TMembers propertyNames_;
    TMembers methodNames_;

    TComPtr<IErrorLog> errorLog_;
    TComPtr<IAsyncEvent> asyncEvent_;
    TComPtr<IPropertyProfile> propertyProfile_;
    TComPtr<IStatusLine> statusLine_;
    TComPtr<IExtWndsSupport> extWndsSupport_;
};
