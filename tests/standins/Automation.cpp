#include "tests/standins/Automation.h"

#include <algorithm>

#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

namespace {

using Record = std::shared_ptr<std::vector<std::string>>;

// Only a scripted object answers to it.
constexpr IID kScriptedId{0x5c0e71d2, 0x8a43, 0x4b6f, {0x9d, 0x15, 0x27, 0xe8, 0x40, 0xb3, 0x6a, 0xc9}};

template <class Interface, const IID&... Ids>
class Counted : public Interface {
public:
    virtual ~Counted() = default;

    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        *object = id == IID_IUnknown || ((id == Ids) || ...) ? static_cast<Interface*>(this) : nullptr;
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++References; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --References;
        if (left == 0) delete this;
        return left;
    }

    ULONG References = 0;
};

HRESULT StatusOf(const std::exception& error) {
    const auto* ole = dynamic_cast<const EOleSysError*>(&error);
    return ole ? ole->ErrorCode : E_FAIL;
}

void StoreThrough(const VARIANT& reference, TVariant value) {
    const VARTYPE type = reference.vt & ~VT_BYREF;
    if (type != VT_VARIANT && type != value.vt) value = value.As(type);
    switch (type) {
        case VT_VARIANT: std::swap<VARIANT>(*reference.pvarVal, value); break;
        case VT_BSTR: std::swap(*reference.pbstrVal, value.bstrVal); break;
        case VT_DISPATCH: std::swap(*reference.ppdispVal, value.pdispVal); break;
        case VT_I4: *reference.plVal = value.lVal; break;
        case VT_R8: *reference.pdblVal = value.dblVal; break;
        case VT_BOOL: *reference.pboolVal = value.boolVal; break;
        default: OleCheck(DISP_E_BADVARTYPE);
    }
}

// Test processes share HKEY_CLASSES_ROOT. So all of them write the same id for a name there, and no server: a
// class exists only for a process that has registered its factory.
CLSID ClassIdOf(const std::string& progId) {
    CLSID id;
    if (SUCCEEDED(CLSIDFromProgID(AnsiToWide(progId).c_str(), &id))) return id;
    id = kScriptedId;
    id.Data1 = std::hash<std::string>()(AnsiUpperCase(progId));
    wchar_t text[39];
    StringFromGUID2(id, text, std::size(text));
    const LSTATUS status = RegSetValueW(HKEY_CLASSES_ROOT, AnsiToWide(progId + "\\CLSID").c_str(), REG_SZ, text, 0);
    OleCheck(HRESULT_FROM_WIN32(status));
    return id;
}

}  // namespace

class ScriptedDispatch : public Counted<IDispatch, IID_IDispatch, kScriptedId> {
public:
    // A property, unless it has a body.
    struct Member {
        std::string Name;
        TVariant Value;
        AutomationObject::Body Body;
    };

    ScriptedDispatch(std::string name, Record calls) : name_(std::move(name)), calls_(std::move(calls)) {}

    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        if (std::ranges::find(answered_, id) == answered_.end()) return Counted::QueryInterface(id, object);
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }

    void Answer(const IID& id) { answered_.push_back(id); }

    static ScriptedDispatch* Of(const TVariant& value) {
        if (value.vt != VT_DISPATCH) return nullptr;
        return static_cast<ScriptedDispatch*>(QueryAs<IDispatch>(value.pdispVal, kScriptedId).Get());
    }

    static std::string Describe(const TVariant& value) {
        if (const ScriptedDispatch* object = Of(value)) return object->name_;
        switch (value.vt) {
            case VT_EMPTY: return "empty";
            case VT_NULL: return "null";
            case VT_DISPATCH:
            case VT_UNKNOWN: return value.punkVal ? "object" : "nothing";
            case VT_BSTR: return '\'' + value.AsString() + '\'';
            case VT_BOOL: return value.AsBool() ? "true" : "false";
            case VT_R8: return FormatWithDot("%g", value.dblVal);
            default: return value.AsString();
        }
    }

    void Define(const Member& member) {
        const size_t index = IndexOf(member.Name);
        members_.resize(std::max(members_.size(), index + 1));
        members_[index] = member;
    }

    const TVariant& ValueOf(const std::string& name) const { return members_.at(IndexOf(name)).Value; }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* id) override {
        const size_t index = IndexOf(WideToAnsi(names[0]));
        *id = index < members_.size() ? static_cast<DISPID>(index + 1) : DISPID_UNKNOWN;
        return *id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }

    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* failure,
                        UINT*) override try {
        Member& member = members_.at(id - 1);
        TVariant value;
        if (member.Body) {
            if (!(kind & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
            value = Run(member, *parameters);
        } else if (kind & DISPATCH_PROPERTYPUT) {
            if (parameters->cNamedArgs != 1 || *parameters->rgdispidNamedArgs != DISPID_PROPERTYPUT) {
                return DISP_E_PARAMNOTFOUND;
            }
            member.Value = TVariant(parameters->rgvarg[0]);
            calls_->push_back(name_ + '.' + member.Name + " = " + Describe(member.Value));
        } else {
            if (!(kind & DISPATCH_PROPERTYGET) || parameters->cArgs != 0) return DISP_E_MEMBERNOTFOUND;
            value = member.Value;
        }
        if (result) *result = value.Detach();
        return S_OK;
    } catch (const std::exception& error) {
        if (failure) *failure = {.bstrDescription = StrToWideStr(error.what()).Release(), .scode = StatusOf(error)};
        return DISP_E_EXCEPTION;
    }

private:
    size_t IndexOf(const std::string& name) const {
        const auto named = [&](const Member& member) { return SameText(member.Name, name); };
        return std::ranges::find_if(members_, named) - members_.begin();
    }

    // By value, since a body may redefine members.
    TVariant Run(Member method, const DISPPARAMS& parameters) {
        const auto given = [&](size_t index) -> VARIANT& { return parameters.rgvarg[parameters.cArgs - 1 - index]; };
        AutomationObject::Arguments arguments;
        std::string list;
        for (size_t i = 0; i < parameters.cArgs; ++i) {
            list += Format("%s%s%s", i ? ", " : "", given(i).vt & VT_BYREF ? "&" : "",
                           Describe(arguments.emplace_back(given(i))));
        }
        calls_->push_back(name_ + '.' + method.Name + '(' + list + ')');
        TVariant result = method.Body(arguments);
        for (size_t i = 0; i < parameters.cArgs; ++i) {
            if (given(i).vt & VT_BYREF) StoreThrough(given(i), arguments.at(i));
        }
        return result;
    }

    std::string name_;
    Record calls_;
    std::vector<Member> members_;
    std::vector<IID> answered_;
};

namespace {

class Factory : public Counted<IClassFactory, IID_IClassFactory> {
public:
    Factory(std::function<AutomationObject()> create, Record calls)
        : create_(std::move(create)), calls_(std::move(calls)) {}

    STDMETHODIMP CreateInstance(IUnknown*, REFIID id, void** object) override try {
        *object = nullptr;
        const TVariant created = create_();
        calls_->push_back("new " + ScriptedDispatch::Describe(created));
        return created.pdispVal->QueryInterface(id, object);
    } catch (const std::exception& error) {
        return StatusOf(error);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    std::function<AutomationObject()> create_;
    Record calls_;
};

}  // namespace

AutomationObject::AutomationObject(const TVariant& value) : object_(ScriptedDispatch::Of(value)) {
    if (!object_) throw std::invalid_argument("Not a scripted object: " + ScriptedDispatch::Describe(value));
}

AutomationObject AutomationObject::Property(const std::string& name, const TVariant& value) const {
    Object().Define({.Name = name, .Value = value});
    return *this;
}

AutomationObject AutomationObject::Method(const std::string& name, Body body) const {
    Object().Define({.Name = name, .Body = std::move(body)});
    return *this;
}

AutomationObject AutomationObject::Returns(const std::string& name, const TVariant& result) const {
    return Method(name, [result](Arguments&) { return result; });
}

AutomationObject AutomationObject::Fails(const std::string& name, const std::string& description) const {
    return Method(name, [description](Arguments&) -> TVariant { throw std::runtime_error(description); });
}

AutomationObject AutomationObject::Answers(const IID& id) const {
    Object().Answer(id);
    return *this;
}

TVariant AutomationObject::operator[](const std::string& name) const {
    return Object().ValueOf(name);
}

bool AutomationObject::Held() const {
    return Object().References > 1;
}

ScriptedDispatch& AutomationObject::Object() const {
    return *static_cast<ScriptedDispatch*>(object_.Get());
}

Automation::~Automation() {
    for (const DWORD registration : registrations_) CoRevokeClassObject(registration);
}

AutomationObject Automation::New(const std::string& name) const {
    return AutomationObject(static_cast<IDispatch*>(new ScriptedDispatch(name, calls_)));
}

void Automation::Register(const std::string& progId, std::function<AutomationObject()> create) {
    Register(ClassIdOf(progId), std::move(create));
}

void Automation::Register(const CLSID& classId, std::function<AutomationObject()> create) {
    const TComPtr<IClassFactory> factory(new Factory(std::move(create), calls_));
    DWORD registration = 0;
    OleCheck(CoRegisterClassObject(classId, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &registration));
    registrations_.push_back(registration);
}
