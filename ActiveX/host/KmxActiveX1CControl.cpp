/*
 * Lets 1C reach the control's own interface by index. Initialize walks the interface's type
 * information and fills two tables, one of properties and one of methods; until then lookups find
 * nothing. Later calls take a zero-based index into one of the tables, and InvokeMember turns it
 * into the DISPID for the control's IDispatch. Init takes the interfaces of 1C's connection and
 * Done releases them; neither touches the tables.
 */
#include "ActiveX/host/KmxActiveX1CControl.h"

#include <algorithm>
#include <functional>

#include "common/KmxStrUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"
#include "common/ui/Application.h"

namespace {

using TMember = TKmxActiveX1CControl::TMember;
using TMembers = TKmxActiveX1CControl::TMembers;

// The functions of IUnknown and IDispatch come first in a dual interface.
constexpr int kFirstOwnFunction = 7;
constexpr char kComponentVersion[] = "1000";
enum : LONG { kEnglishAlias, kRussianAlias };

// The Russian name comes from the help string: the word between a colon with a space and the next
// space, or, if that is empty, the trimmed result of a looser search from the colon. If both are
// empty, Publish leaves the member out.
std::string RussianNameFrom(std::string_view helpString) {
    const std::string word = StrBetween(helpString, ": ", " ");
    return word.empty() ? Trim(StrBetween(helpString, ":", "")) : word;
}

// MEMBERID_NIL asks for the name of the type itself, not of one of its members.
TBstr NameOf(ITypeInfo& type) {
    TBstr name;
    OleCheck(type.GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr));
    return name;
}

// std::ssize keeps the comparison signed, so the -1 that Find leaves for an unknown name is simply
// out of range and gives null.
const TMember* MemberAt(const TMembers& members, LONG index) {
    return index >= 0 && index < std::ssize(members) ? &members[index] : nullptr;
}

// Hands out what `read` takes from a member; S_FALSE when there is none at that index.
template <class Value, class Read>
HRESULT Describe(const TMembers& members, LONG index, Value* out, Read read) {
    const TMember* member = MemberAt(members, index);
    // The output gets a value in either case: an index outside the table yields zero, FALSE or
    // null.
    const HRESULT status = ComReturn(out, [&]() -> Value { return member ? std::invoke(read, *member) : Value(); });
    // A failure is passed on as it is; only a success without a member becomes S_FALSE.
    return status == S_OK && !member ? S_FALSE : status;
}

// Alias 0 selects the English name and 1 the Russian. Another alias gives a null name, but the
// status still depends on the index alone.
HRESULT GetName(const TMembers& members, LONG index, LONG alias, BSTR* name) {
    return Describe(members, index, name, [&](const TMember& member) -> BSTR {
        if (alias != kEnglishAlias && alias != kRussianAlias) return nullptr;
        return StrToWideStr(alias == kEnglishAlias ? member.EnglishName : member.RussianName).Release();
    });
}

// Either language's name will do, and the first match in the table wins. Without a match the index
// stays -1 and the status is S_FALSE.
HRESULT Find(const TMembers& members, BSTR wideName, LONG* index) {
    if (!index) return E_POINTER;
    *index = -1;
    return ComGuard([&] {
        const std::string name = WideStrToStr(wideName);
        const auto found = std::ranges::find_if(members, [&](const TMember& member) {
            return SameText(member.EnglishName, name) || SameText(member.RussianName, name);
        });
        if (found == members.end()) return S_FALSE;
        *index = found - members.begin();
        return S_OK;
    });
}

}  // namespace

TComPtr<IDispatch> TKmxActiveX1CControl::OwnDispatch() {
    return QueryAs<IDispatch>(Identity(), IID_IDispatch);
}

TComPtr<ITypeInfo> TKmxActiveX1CControl::OwnTypeInfo() {
    TComPtr<ITypeInfo> type;
    OleCheck(OwnDispatch()->GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, type.Put()));
    return type;
}

void TKmxActiveX1CControl::Initialize() {
    const TComPtr<ITypeInfo> type = OwnTypeInfo();
    TYPEATTR* attributes = nullptr;
    OleCheck(type->GetTypeAttr(&attributes));
    // Releases the attributes on every way out, also when a later OleCheck or Publish throws.
    const ScopeExit releaseAttributes([&] { type->ReleaseTypeAttr(attributes); });
    // cFuncs counts the inherited functions too: with 10 in all, indexes 7, 8 and 9 are looked at.
    for (int index = kFirstOwnFunction; index < attributes->cFuncs; ++index) {
        FUNCDESC* function = nullptr;
        OleCheck(type->GetFuncDesc(index, &function));
        const ScopeExit releaseFunction([&] { type->ReleaseFuncDesc(function); });
        // A setter by reference sets no flag in Publish, so alone it would add a property that can
        // be neither read nor written.
        if (function->invkind != INVOKE_PROPERTYPUTREF) Publish(*type.Get(), *function);
    }
}

// A property comes as separate functions for get and put under one DISPID. The first to come adds
// the entry, and the other finds it by that DISPID and adds only its flag, so the property keeps
// one index.
void TKmxActiveX1CControl::Publish(ITypeInfo& type, const FUNCDESC& function) {
    TMembers& members = function.invkind == INVOKE_FUNC ? methodNames_ : propertyNames_;
    auto member = std::ranges::find(members, function.memid, &TMember::DispatchID);
    if (member == members.end()) {
        TBstr name, helpString;
        OleCheck(type.GetDocumentation(function.memid, name.Put(), helpString.Put(), nullptr, nullptr));
        const TMember added{WideStrToStr(name.Get()), RussianNameFrom(WideStrToStr(helpString.Get())), function.memid};
        // Both names are required. A member that lacks one takes no index, so table positions do
        // not match function numbers in the type library.
        if (added.EnglishName.empty() || added.RussianName.empty()) return;
        // The insertion may move the table's storage, so the iterator has to be the one that
        // insert returns.
        member = members.insert(members.end(), added);
    }
    if (function.invkind == INVOKE_PROPERTYGET) member->Readable = true;
    if (function.invkind == INVOKE_PROPERTYPUT) member->Writable = true;
    if (function.invkind == INVOKE_FUNC) member->ParameterCount = function.cParams;
}

// 1C learns that a call failed, but not why.
HRESULT TKmxActiveX1CControl::InvokeMember(const TMembers& members, LONG index, WORD kind, DISPPARAMS arguments,
                                           VARIANT* result) {
    const TMember* member = MemberAt(members, index);
    TVariant value;
    if (!member || FAILED(OwnDispatch()->Invoke(member->DispatchID, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &arguments,
                                                result ? &value : nullptr, nullptr, nullptr))) {
        return S_FALSE;
    }
    // Ownership of the value passes to the caller. The old content of `result` is overwritten
    // without being freed, which is why the callers run VariantInit first. After a failure this
    // line is not reached and the variant stays empty.
    if (result) *result = value.Detach();
    return S_OK;
}

STDMETHODIMP TKmxActiveX1CControl::Init(IDispatch* connection) {
    return ComGuard([&] {
        errorLog_ = QueryAs<IErrorLog>(connection, IID_IErrorLog);
        asyncEvent_ = QueryAs<IAsyncEvent>(connection, IID_IAsyncEvent);
        statusLine_ = QueryAs<IStatusLine>(connection, IID_IStatusLine);
        extWndsSupport_ = QueryAs<IExtWndsSupport>(connection, IID_IExtWndsSupport);
        propertyProfile_ = QueryAs<IPropertyProfile>(connection, IID_IPropertyProfile);

        // An interface may be null at this point, so each is tested before use and the session
        // goes on without it. The profile takes the name of the control's interface.
        if (propertyProfile_) propertyProfile_->RegisterProfileAs(NameOf(*OwnTypeInfo().Get()).Get());
        HWND mainFrame = nullptr;
        if (extWndsSupport_ && SUCCEEDED(extWndsSupport_->GetAppMainFrame(&mainFrame))) SetApplicationHandle(mainFrame);
    });
}

// 1C's objects are held from Init until this call. The member tables stay, so names can still be
// looked up.
STDMETHODIMP TKmxActiveX1CControl::Done() {
    errorLog_.Reset();
    asyncEvent_.Reset();
    propertyProfile_.Reset();
    statusLine_.Reset();
    extWndsSupport_.Reset();
    return S_OK;
}

STDMETHODIMP TKmxActiveX1CControl::GetInfo(SAFEARRAY** info) {
    // The array is 1C's own and is filled in place, so it must already exist.
    if (!info || !*info) return E_POINTER;
    // The call below passes one index and the address of a VARIANT, so an array of another shape
    // or element size would be read or written wrongly.
    if (SafeArrayGetDim(*info) != 1 || SafeArrayGetElemsize(*info) != sizeof(VARIANT)) return E_INVALIDARG;
    return ComGuard([&] {
        LONG first = 0;
        TVariant version(kComponentVersion);
        // Puts the version at index 0. SafeArrayPutElement stores a copy, so `version` can free
        // its own string at the end of the scope.
        return SafeArrayPutElement(*info, &first, &version);
    });
}

// The extension goes by the name of the coclass, whereas Init registers the profile under that of
// the interface.
STDMETHODIMP TKmxActiveX1CControl::RegisterExtensionAs(BSTR* name) {
    return ComReturn(name, [&] {
        TComPtr<ITypeInfo> coclass;
        OleCheck(GetClassInfo(coclass.Put()));
        return NameOf(*coclass.Get()).Release();
    });
}

STDMETHODIMP TKmxActiveX1CControl::GetNProps(LONG* count) {
    return ComReturn(count, [&] { return propertyNames_.size(); });
}

STDMETHODIMP TKmxActiveX1CControl::FindProp(BSTR name, LONG* index) {
    return Find(propertyNames_, name, index);
}

STDMETHODIMP TKmxActiveX1CControl::GetPropName(LONG index, LONG alias, BSTR* name) {
    return GetName(propertyNames_, index, alias, name);
}

// The variant is taken as uninitialised, so what it held is not freed. A true value, stored as -1
// in a VT_BOOL, leaves as the number 1.
STDMETHODIMP TKmxActiveX1CControl::GetPropVal(LONG index, VARIANT* value) {
    if (!value) return E_POINTER;
    VariantInit(value);
    const HRESULT status = InvokeMember(propertyNames_, index, DISPATCH_PROPERTYGET, {}, value);
    // 1C expects numbers.
    if (value->vt == VT_BOOL) *value = TVariant(value->boolVal ? 1 : 0).Detach();
    return status;
}

STDMETHODIMP TKmxActiveX1CControl::SetPropVal(LONG index, VARIANT* value) {
    if (!value) return E_POINTER;
    // IDispatch expects the new value of a property as an argument named DISPID_PROPERTYPUT. The
    // two ones below say that there is one argument and that it is named. The value remains the
    // caller's.
    DISPID name = DISPID_PROPERTYPUT;
    return InvokeMember(propertyNames_, index, DISPATCH_PROPERTYPUT, {value, &name, 1, 1}, nullptr);
}

STDMETHODIMP TKmxActiveX1CControl::IsPropReadable(LONG index, BOOL* flag) {
    return Describe(propertyNames_, index, flag, &TMember::Readable);
}

STDMETHODIMP TKmxActiveX1CControl::IsPropWritable(LONG index, BOOL* flag) {
    return Describe(propertyNames_, index, flag, &TMember::Writable);
}

STDMETHODIMP TKmxActiveX1CControl::GetNMethods(LONG* count) {
    return ComReturn(count, [&] { return methodNames_.size(); });
}

STDMETHODIMP TKmxActiveX1CControl::FindMethod(BSTR name, LONG* index) {
    return Find(methodNames_, name, index);
}

STDMETHODIMP TKmxActiveX1CControl::GetMethodName(LONG index, LONG alias, BSTR* name) {
    return GetName(methodNames_, index, alias, name);
}

STDMETHODIMP TKmxActiveX1CControl::GetNParams(LONG index, LONG* count) {
    return Describe(methodNames_, index, count, &TMember::ParameterCount);
}

// The answer is an empty variant whatever the indexes are, and they are not checked.
STDMETHODIMP TKmxActiveX1CControl::GetParamDefValue(LONG, LONG, VARIANT* value) {
    return ComReturn(value, [] { return VARIANT{}; });
}

// Answers TRUE for any index without a look at the table. A method that returns nothing leaves the
// variant of CallAsFunc empty.
STDMETHODIMP TKmxActiveX1CControl::HasRetVal(LONG, BOOL* flag) {
    return ComReturn(flag, [] { return TRUE; });
}

// The method is invoked with an empty argument list, and the null result makes InvokeMember ask
// for no value.
STDMETHODIMP TKmxActiveX1CControl::CallAsProc(LONG index, SAFEARRAY**) {
    return InvokeMember(methodNames_, index, DISPATCH_METHOD, {}, nullptr);
}

STDMETHODIMP TKmxActiveX1CControl::CallAsFunc(LONG index, VARIANT* result, SAFEARRAY**) {
    if (!result) return E_POINTER;
    VariantInit(result);
    return InvokeMember(methodNames_, index, DISPATCH_METHOD, {}, result);
}
