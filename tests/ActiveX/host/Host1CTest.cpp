// The driver as an external component of 1C. The interfaces are declared afresh here, as 1C has them, so that a slot
// out of place in the library shows.
#include "common/rtl/ComServer.h"
#include "common/rtl/Text.h"
#include "tests/ActiveX/host/Members.h"
#include "tests/support/Driver.h"

using namespace testing;

// Not in the unnamed namespace: the compiler would conclude there that nobody implements them.
namespace host1c {

constexpr IID AddInID(unsigned long first) {
    return {first, 0xF13D, 0x11D0, {0xA4, 0x59, 0x00, 0x40, 0x95, 0xE1, 0xDA, 0xEA}};
}
constexpr IID kWindowsID{0xEFE19EA0, 0x09E4, 0x11D2, {0xA6, 0x01, 0x00, 0x80, 0x48, 0xDA, 0x00, 0xDE}};

struct InitDone : IUnknown {
    STDMETHOD(Init)(IDispatch*) = 0;
    STDMETHOD(Done)() = 0;
    STDMETHOD(GetInfo)(SAFEARRAY**) = 0;
};

struct Extender : IUnknown {
    STDMETHOD(RegisterExtensionAs)(BSTR*) = 0;
    STDMETHOD(GetNProps)(long*) = 0;
    STDMETHOD(FindProp)(BSTR, long*) = 0;
    STDMETHOD(GetPropName)(long, long, BSTR*) = 0;
    STDMETHOD(GetPropVal)(long, VARIANT*) = 0;
    STDMETHOD(SetPropVal)(long, VARIANT*) = 0;
    STDMETHOD(IsPropReadable)(long, BOOL*) = 0;
    STDMETHOD(IsPropWritable)(long, BOOL*) = 0;
    STDMETHOD(GetNMethods)(long*) = 0;
    STDMETHOD(FindMethod)(BSTR, long*) = 0;
    STDMETHOD(GetMethodName)(long, long, BSTR*) = 0;
    STDMETHOD(GetNParams)(long, long*) = 0;
    STDMETHOD(GetParamDefValue)(long, long, VARIANT*) = 0;
    STDMETHOD(HasRetVal)(long, BOOL*) = 0;
    STDMETHOD(CallAsProc)(long, SAFEARRAY**) = 0;
    STDMETHOD(CallAsFunc)(long, VARIANT*, SAFEARRAY**) = 0;
};

struct Profile : IPropertyBag {
    STDMETHOD(RegisterProfileAs)(BSTR) = 0;
};

struct Windows : IUnknown {
    STDMETHOD(GetAppMainFrame)(HWND*) = 0;
};

// Lives on the stack and counts the references that the driver holds.
struct Connection : Profile, Windows {
    STDMETHODIMP QueryInterface(REFIID id, void** object) override {
        const bool held = id == AddInID(0xAB634004) || id == AddInID(0xAB634005) || id == IID_IErrorLog;
        *object = nullptr;
        if (id == AddInID(0xAB634002) || held) *object = static_cast<Profile*>(this);
        if (id == kWindowsID) *object = static_cast<Windows*>(this);
        return *object ? (AddRef(), S_OK) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++References; }
    STDMETHODIMP_(ULONG) Release() override { return --References; }
    STDMETHODIMP Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_NOTIMPL; }
    STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP RegisterProfileAs(BSTR name) override { return ProfileName = WideStrToStr(name), S_OK; }
    STDMETHODIMP GetAppMainFrame(HWND* window) override { return *window = MainFrame.Get(), S_OK; }

    int References = 0;
    std::string ProfileName;
    TOwner<HWND, DestroyWindow> MainFrame{
        CreateWindowA("STATIC", "1C", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)};
};

// The indexes are -1 for a name that is not found.
struct Component {
    long Property(const std::string& name) const { return Find(&Extender::FindProp, name); }
    long Method(const std::string& name) const { return Find(&Extender::FindMethod, name); }

    long Find(decltype(&Extender::FindProp) find, const std::string& name) const {
        long index = 12345;
        const HRESULT status = (Language.Get()->*find)(StrToWideStr(name).Get(), &index);
        EXPECT_EQ(status, index == -1 ? S_FALSE : S_OK) << name;
        return index;
    }

    Driver Object;
    TComPtr<InitDone> Life = QueryAs<InitDone>(Object.Object(), AddInID(0xAB634001));
    TComPtr<Extender> Language = QueryAs<Extender>(Object.Object(), AddInID(0xAB634003));
};

}  // namespace host1c

using namespace host1c;

TEST(Host1C, ConnectsAndLetsGo) {
    Connection connection;
    Component addIn;
    EXPECT_EQ(addIn.Life->Init(nullptr), S_OK);
    EXPECT_EQ(addIn.Life->Init(reinterpret_cast<IDispatch*>(static_cast<Profile*>(&connection))), S_OK);
    EXPECT_EQ(connection.References, 5);
    EXPECT_EQ(connection.ProfileName, "IRemitra");
    EXPECT_EQ(addIn.Object.GetInt("ApplicationHandle"), HandleToLong(connection.MainFrame.Get()));

    const TOwner<SAFEARRAY*, SafeArrayDestroy> info(SafeArrayCreateVector(VT_VARIANT, 0, 1));
    SAFEARRAY* array = info.Get();
    EXPECT_EQ(addIn.Life->GetInfo(&array), S_OK);
    EXPECT_EQ(static_cast<TVariant*>(array->pvData)->vt, VT_BSTR);
    EXPECT_EQ(static_cast<TVariant*>(array->pvData)->AsString(), "1000");
    TBstr name;
    EXPECT_EQ(addIn.Language->RegisterExtensionAs(name.Put()), S_OK);
    EXPECT_EQ(WideStrToStr(name.Get()), "Remitra");

    EXPECT_EQ(addIn.Life->Done(), S_OK);
    EXPECT_EQ(connection.References, 0);
}

TEST(Host1C, FindsEveryMemberWithARussianNameUnderBothNames) {
    const Component addIn;
    Extender& language = *addIn.Language.Get();
    long properties = 0, methods = 0;
    for (const Member& member : kMembers) {
        SCOPED_TRACE(member.Name);
        const bool method = member.Kind == kMethod;
        const auto find = method ? &Extender::FindMethod : &Extender::FindProp;
        const long index = !*member.RussianName ? -1 : method ? methods++ : properties++;
        EXPECT_EQ(addIn.Find(find, AnsiUpperCase(member.Name)), index);
        EXPECT_EQ(addIn.Find(find, AnsiUpperCase(member.RussianName)), index);
        if (index < 0) continue;

        long alias = 0;
        for (const char* expected : {member.Name, member.RussianName, ""}) {
            TBstr name;
            EXPECT_EQ(
                (language.*(method ? &Extender::GetMethodName : &Extender::GetPropName))(index, alias++, name.Put()),
                S_OK);
            EXPECT_EQ(WideStrToStr(name.Get()), expected);
        }
        BOOL flag = -1;
        EXPECT_EQ(method ? language.HasRetVal(index, &flag) : language.IsPropReadable(index, &flag), S_OK);
        EXPECT_EQ(flag, 1);
        long parameters = -1;
        EXPECT_EQ(method ? language.GetNParams(index, &parameters) : language.IsPropWritable(index, &flag), S_OK);
        EXPECT_EQ(method ? parameters : flag, member.Writable());
    }
    long count = 0;
    EXPECT_EQ(language.GetNProps(&count), S_OK);
    EXPECT_EQ(count, properties);
    EXPECT_EQ(language.GetNMethods(&count), S_OK);
    EXPECT_EQ(count, 14);
}

TEST(Host1C, ReadsWritesAndCalls) {
    BecomeListedHost();
    const Component addIn;
    Extender& language = *addIn.Language.Get();
    TVariant value;
    EXPECT_EQ(language.GetPropVal(addIn.Property("сумма"), value.Put()), S_FALSE);
    EXPECT_EQ(value.vt, VT_EMPTY);
    EXPECT_EQ(language.CallAsProc(addIn.Method("ДобавитьУстройство"), nullptr), S_OK);

    const auto write = [&](const char* name, TVariant written) {
        return language.SetPropVal(addIn.Property(name), &written);
    };
    EXPECT_EQ(write("Сумма", 10.5), S_OK);
    EXPECT_EQ(write("Сумма", "много"), S_FALSE);
    EXPECT_EQ(write("КодАвторизации", "1"), S_FALSE);
    EXPECT_EQ(language.GetPropVal(addIn.Property("Sum"), value.Put()), S_OK);
    EXPECT_EQ(value.AsFloat(), 10.5);

    for (const int flag : {1, 0}) {
        EXPECT_EQ(write("РазрешитьКлавиатурныйВводКарты", flag), S_OK);
        EXPECT_EQ(language.GetPropVal(addIn.Property("EnableKeyboardCardEntry"), value.Put()), S_OK);
        EXPECT_EQ(value.vt, VT_I4);
        EXPECT_EQ(value.lVal, flag);
    }

    EXPECT_EQ(language.CallAsFunc(addIn.Method("ОнлайнАвторизация"), value.Put(), nullptr), S_OK);
    EXPECT_EQ(value.AsInteger(), -2005);
    EXPECT_EQ(language.GetParamDefValue(0, 0, value.Put()), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
}

TEST(Host1C, RefusesStrayIndexesAndNullPointers) {
    const Component addIn;
    Extender& it = *addIn.Language.Get();
    long count, number;
    it.GetNProps(&count);
    TVariant value = 1;
    TBstr name;
    BOOL flag;
    for (const long index : {-1L, count}) {
        EXPECT_THAT(
            (std::vector{it.GetPropName(index, 0, name.Put()), it.SetPropVal(index, &value),
                         it.GetPropVal(index, &value), it.IsPropReadable(index, &flag), it.IsPropWritable(index, &flag),
                         it.GetMethodName(index, 0, name.Put()), it.GetNParams(index, &number),
                         it.CallAsProc(index, nullptr), it.CallAsFunc(index, &value, nullptr)}),
            Each(S_FALSE));
    }
    EXPECT_THAT(
        (std::vector{addIn.Life->GetInfo(nullptr), it.RegisterExtensionAs(nullptr), it.GetNProps(nullptr),
                     it.FindProp(nullptr, nullptr), it.GetPropName(0, 0, nullptr), it.GetPropVal(0, nullptr),
                     it.SetPropVal(0, nullptr), it.IsPropReadable(0, nullptr), it.GetNParams(0, nullptr),
                     it.GetParamDefValue(0, 0, nullptr), it.HasRetVal(0, nullptr), it.CallAsFunc(0, nullptr, nullptr)}),
        Each(E_POINTER));
}
