#include "common/rtl/Com.h"

#include "common/rtl/Exceptions.h"
#include "common/rtl/Text.h"

static_assert(sizeof(TVariant) == sizeof(VARIANT));

TBstr StrToWideStr(std::string_view text) {
    const int length = text.empty() ? 0 : MultiByteToWideChar(CP_ACP, 0, text.data(), text.size(), nullptr, 0);
    TBstr result(SysAllocStringLen(nullptr, length));
    if (!result) throw std::bad_alloc();
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), text.size(), result.Get(), length);
    return result;
}

std::string WideStrToStr(BSTR wide) {
    return wide ? WideToAnsi({wide, SysStringLen(wide)}) : std::string();
}

void OleCheckErrorInfo(HRESULT status) {
    TComPtr<IErrorInfo> info;
    if (SUCCEEDED(status) || GetErrorInfo(0, info.Put()) != S_OK) return OleCheck(status);
    TBstr description, source;
    info->GetDescription(description.Put());
    info->GetSource(source.Put());
    throw EOleException(TrimRight(WideStrToStr(description.Get())), status, WideStrToStr(source.Get()));
}

TVariant::TVariant(int value) : TVariant() {
    lVal = value;
    vt = VT_I4;
}

TVariant::TVariant(double value) : TVariant() {
    dblVal = value;
    vt = VT_R8;
}

TVariant::TVariant(bool value) : TVariant() {
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    vt = VT_BOOL;
}

TVariant::TVariant(std::string_view text) : TVariant() {
    bstrVal = StrToWideStr(text).Release();
    vt = VT_BSTR;
}

TVariant::TVariant(IDispatch* object) : TVariant() {
    pdispVal = TComPtr(object).Detach();
    vt = VT_DISPATCH;
}

TVariant::TVariant(IUnknown* object) : TVariant() {
    punkVal = TComPtr(object).Detach();
    vt = VT_UNKNOWN;
}

TVariant::TVariant(const VARIANT& other) : TVariant() {
    OleCheck(VariantCopyInd(this, const_cast<VARIANT*>(&other)));
}

TVariant::TVariant(const TVariant& other) : TVariant() {
    OleCheck(VariantCopy(this, const_cast<TVariant*>(&other)));
}

TVariant& TVariant::operator=(TVariant other) noexcept {
    std::swap<VARIANT>(*this, other);
    return *this;
}

VARIANT TVariant::Detach() {
    const VARIANT value = *this;
    VariantInit(this);
    return value;
}

VARIANT* TVariant::Put() {
    VariantClear(this);
    return this;
}

TVariant TVariant::As(VARTYPE type) const {
    TVariant result;
    OleCheck(VariantChangeType(&result, const_cast<TVariant*>(this), 0, type));
    return result;
}
