#include "tests/standins/PayGate.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <regex>

#include "common/KmxFileUtils.h"
#include "common/rtl/ComServer.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"
#include "tests/standins/Automation.h"

namespace {

PayGate* gate = nullptr;
int liveObjects = 0;

HRESULT Report(const PayGate::Failure& failure) {
    if (failure.Message.empty()) return failure.Status;
    TComPtr<ICreateErrorInfo> error;
    CreateErrorInfo(error.Put());
    error->SetSource(StrToWideStr("PayGateClient").Get());
    error->SetDescription(StrToWideStr(failure.Message).Get());
    SetErrorInfo(0, QueryAs<IErrorInfo>(error.Get(), IID_IErrorInfo).Get());
    return failure.Status;
}

// An object whose table is filled member by member. A body's parameters are those of its slot.
class Object {
public:
    static Object& New() { return *new Object; }
    static Object& Of(IDispatch* object) { return *reinterpret_cast<Object*>(object); }
    // Hands over the reference that New has taken.
    IDispatch* Give() { return reinterpret_cast<IDispatch*>(this); }

    template <int Member>
    Object& On(auto body) {
        return Define<Member>(std::function(body));
    }
    template <int Member>
    Object& Text(const std::string& text) {
        return On<Member>([=](BSTR* out) { *out = StrToWideStr(text).Release(); });
    }
    template <int Member>
    Object& Flag(bool flag) {
        return Value<Member>(flag ? VARIANT_TRUE : VARIANT_FALSE);
    }
    template <int Member, class Type>
    Object& Value(Type value) {
        return On<Member>([=](Type* out) { *out = value; });
    }
    template <int Member>
    Object& Child(auto make) {
        return On<Member>([=](IDispatch** out) { *out = make().Give(); });
    }
    // Written by that member and read by the one before it.
    template <int Put, class Type>
    Object& Property() {
        if constexpr (std::is_same_v<Type, BSTR>) {
            On<Put>([this](BSTR text) { Texts[Put] = WideStrToStr(text); });
            return On<Put - 1>([this](BSTR* out) { *out = StrToWideStr(Texts[Put]).Release(); });
        } else {
            On<Put>([this](Type value) { Numbers[Put] = value; });
            return On<Put - 1>([this](Type* out) { *out = static_cast<Type>(Numbers[Put]); });
        }
    }

private:
    Object() {
        std::ranges::fill(slots_, reinterpret_cast<void*>(Unknown));
        slots_[1] = reinterpret_cast<void*>(AddRef);
        slots_[2] = reinterpret_cast<void*>(Release);
        ++liveObjects;
    }
    ~Object() { --liveObjects; }

    // It cannot return, for it does not know how many arguments to take off the stack.
    static void Unknown() {
        ADD_FAILURE() << "The driver has called a member that the library's object lacks.";
        std::abort();
    }
    static ULONG __stdcall AddRef(Object* self) { return ++self->references_; }
    static ULONG __stdcall Release(Object* self) {
        const ULONG left = --self->references_;
        if (left == 0) delete self;
        return left;
    }

    template <int Member, class... Arguments>
    static HRESULT __stdcall Slot(Object* self, Arguments... arguments) try {
        std::any_cast<std::function<void(Arguments...)>&>(self->bodies_[Member])(arguments...);
        return S_OK;
    } catch (const PayGate::Failure& failure) {
        return Report(failure);
    } catch (const std::exception& error) {
        return Report({error.what()});
    }

    template <int Member, class... Arguments>
    Object& Define(std::function<void(Arguments...)> body) {
        bodies_[Member] = body;
        slots_[6 + Member] = reinterpret_cast<void*>(Slot<Member, Arguments...>);
        return *this;
    }

    void** table_ = slots_;
    void* slots_[40];
    std::map<int, std::any> bodies_;
    ULONG references_ = 1;

public:
    // What was written, by the number of the member.
    std::map<int, std::string> Texts;
    std::map<int, double> Numbers;
};

void FailIfTold(const std::string& member) {
    if (gate->Failures.contains(member)) throw gate->Failures[member];
}

void Asked(const std::string& method, const std::string& arguments = {}) {
    gate->Calls.push_back(TrimRight(method + ' ' + arguments));
    FailIfTold(method);
}

std::string Who(IDispatch* customer) {
    return Format("%g:%s", Object::Of(customer).Numbers[4], Object::Of(customer).Texts[2]);
}

const char* FeeText(double flag) {
    return flag == -1 ? "included" : flag == 0 ? "added" : "neither";
}

template <class Item>
Object& List(const std::vector<Item>& items, Object& (*make)(const Item&)) {
    return Object::New().Value<2>(LONG(items.size())).template On<3>([=](LONG position, IDispatch** out) {
        *out = make(items.at(position - 1)).Give();
    });
}

Object& NewProperty(const PayGate::Property& it) {
    return Object::New().Text<3>(it.Name).Text<5>(it.Value).Flag<7>(it.Printable);
}

Object& NewTemplate(const PayGate::Template& it) {
    Object& made = Object::New().Text<1>(it.ID).Text<3>(it.Name).Text<5>(it.ProviderID).Text<7>(it.Account);
    made.Value<13>(it.Sum).Flag<15>(it.FixedSum).Value<17>(it.Commission);
    made.Child<19>([=]() -> Object& {
        FailIfTold("ExtraProperties");
        return List(it.Properties, NewProperty);
    });
    return made.Text<20>(it.Error).Flag<23>(it.CommissionIncluded).Flag<25>(it.CommissionFree);
}

Object& NewSet(const PayGate::TemplateSet& it) {
    Object& made = Object::New().Text<3>(it.Name).Value<5>(it.Sum).Flag<9>(it.OnlyWhole);
    return made.Child<11>([=]() -> Object& { return List(it.Templates, NewTemplate); });
}

// The catalogue is read by name.

AutomationObject Named() {
    return Automation().New("Item");
}

TVariant Collection(const auto& items, auto make) {
    return Named().Property("Count", static_cast<int>(items.size())).Method("Item", [=](auto& arguments) -> TVariant {
        return make(items.at(arguments.at(0).AsInteger() - 1));
    });
}

TVariant PairsCollection(const PayGate::Pairs& pairs, const char* first, const char* second) {
    return Collection(pairs, [=](auto& it) { return Named().Property(first, it.first).Property(second, it.second); });
}

AutomationObject NamedProperty(const PayGate::Property& it) {
    return Named()
        .Property("ID", it.ID)
        .Property("name", it.Name)
        .Property("data", it.Value)
        .Property("forPrint", it.Printable);
}

AutomationObject NamedProvider(const PayGate::Provider& it) {
    return Named()
        .Property("name", it.Name)
        .Property("ID", it.ID)
        .Property("categoryID", it.Category)
        .Property("accountMask", it.AccountMask)
        .Property("minSum", it.MinSum)
        .Property("maxSum", it.MaxSum)
        .Property("stepSum", 0.5)
        .Property("userInputMask", PairsCollection(it.InputMasks, "searchMask", "transformMask"))
        .Property("extraProperties", Collection(it.Properties, NamedProperty))
        .Property("needAccountRangeCheck", !it.Ranges.empty())
        .Property("accountRanges", PairsCollection(it.Ranges, "firstValue", "lastValue"))
        .Property("hasOnePaymentProperty", it.Payable)
        .Property("isFeeIncluded", false)
        .Property("accountFieldName", it.AccountField);
}

void AddCatalogue(Object& connection) {
    const auto digest = [](BSTR* out) { *out = StrToWideStr(gate->Digest).Release(); };
    connection.On<2>(digest).On<4>(digest);
    connection.On<1>([](IDispatch** out) {
        Asked("GetProviders");
        *out = Collection(gate->Providers, NamedProvider).Detach().pdispVal;
    });
    connection.On<3>(
        [](IDispatch** out) { *out = PairsCollection(gate->Categories, "ID", "description").Detach().pdispVal; });
}

void AddCabinet(Object& connection) {
    connection.On<6>([](IDispatch* customer, IDispatch* request, BSTR* out) {
        Object& it = Object::Of(request);
        Asked("CreateTemplate", FormatWithDot("%s %s %s %g %s", Who(customer), it.Texts[6], it.Texts[8], it.Numbers[14],
                                              FeeText(it.Numbers.at(24))));
        const std::string id = Format("T%u", gate->Templates.size() + 1);
        gate->Templates.push_back({id, "Шаблон " + id, it.Texts[6], it.Texts[8], it.Numbers[14]});
        *out = StrToWideStr(id).Release();
    });
    connection.On<7>([](IDispatch* customer, BSTR id) {
        Asked("DeleteTemplate", Who(customer) + ' ' + WideStrToStr(id));
        std::erase_if(gate->Templates, [&](auto& it) { return it.ID == WideStrToStr(id); });
    });
    connection.On<15>([](IDispatch*, BSTR id, IDispatch** out) {
        const auto found = std::ranges::find(gate->Templates, WideStrToStr(id), &PayGate::Template::ID);
        *out = NewTemplate(gate->Templates.at(found - gate->Templates.begin())).Give();
    });
    connection.On<18>([](IDispatch* customer, VARIANT first, VARIANT second, IDispatch** out) {
        EXPECT_TRUE(first.vt == VT_EMPTY && second.vt == VT_EMPTY);
        Asked("GetCabinet", Who(customer));
        if (!gate->HasCabinet) throw PayGate::Failure{"Нет кабинета", HRESULT(0x80040303)};
        Object& cabinet = Object::New().Child<1>([]() -> Object& { return List(gate->Templates, NewTemplate); });
        *out = cabinet.Child<2>([]() -> Object& { return List(gate->Sets, NewSet); }).Give();
    });
    connection.On<19>([](IDispatch* customer) {
        Asked("CreateCabinet", Who(customer));
        gate->HasCabinet = true;
    });
}

void AddPayments(Object& connection) {
    connection.On<8>([](IDispatch* customer, IDispatch* request, IDispatch** out) {
        Object& it = Object::Of(request);
        Asked("CreatePayment",
              FormatWithDot("%s %s %g %s", Who(customer), it.Texts[4], it.Numbers[6], FeeText(it.Numbers.at(8))));
        *out = Object::New()
                   .Text<1>(Format("P%u", gate->CallsOf("CreatePayment").size()))
                   .Value<3>(gate->CreateTime)
                   .Give();
    });
    connection.On<13>([](IDispatch* request, double* out) {
        Object& it = Object::Of(request);
        Asked("CalcCommission", FormatWithDot("%s %g %s", it.Texts[2], it.Numbers[4], FeeText(it.Numbers.at(6))));
        *out = std::round(it.Numbers[4] * 2) / 100;
    });
    connection.On<21>([](BSTR id, IDispatch* request, IDispatch** out) {
        Object& it = Object::Of(request);
        Asked("CommitPayment", Format("%s %s/%s %s", WideStrToStr(id), it.Texts[2], it.Texts[4], it.Texts[6]));
        *out = Object::New().Value<3>(gate->CommitTime).Give();
    });
}

Object& NewConnection() {
    Object& connection = Object::New().On<5>([](IDispatch** out) {
        Asked("GetTerminalInfo");
        Object& terminal = Object::New().Value<3>(LONG(77)).Text<9>("ООО Агент").Text<17>("Тверь");
        *out = terminal.Text<21>("Мира 1").Text<23>("8-800-100").Give();
    });
    AddCatalogue(connection);
    AddCabinet(connection);
    AddPayments(connection);
    return connection;
}

Object& NewConnectionFactory() {
    Object& it = Object::New().Property<3, BSTR>().Property<5, BSTR>().Property<8, BSTR>();
    it.Property<10, LONG>().Property<14, LONG>();
    it.On<1>([&it](BSTR host, LONG port) { it.Texts[1] += Format("%s:%d ", WideStrToStr(host), port); });
    return it.On<6>([&it](BSTR certificate, LONG terminal, IDispatch** out) {
        Asked("CreateConnection",
              Format("%skey=%s version=%s server=%s timeouts=%g/%g client=%s terminal=%d", it.Texts[1], it.Texts[3],
                     it.Texts[5], it.Texts[8], it.Numbers[10], it.Numbers[14], WideStrToStr(certificate), terminal));
        *out = NewConnection().Give();
    });
}

Object& NewRegExp() {
    Object& it = Object::New().Property<4, BSTR>();
    it.On<1>([&it](BSTR text, VARIANT_BOOL* out) {
        *out = std::regex_search(WideStrToStr(text), std::regex(it.Texts[4])) ? VARIANT_TRUE : VARIANT_FALSE;
    });
    return it.On<2>([&it](BSTR text, BSTR by, BSTR* out) {
        *out =
            StrToWideStr(std::regex_replace(WideStrToStr(text), std::regex(it.Texts[4]), WideStrToStr(by))).Release();
    });
}

struct Class {
    std::wstring_view Id;
    std::wstring_view Interface;
    Object& (*Make)();
};

constexpr std::wstring_view kDispatch = L"{00020400-0000-0000-C000-000000000046}";

constexpr Class kClasses[] = {
    {L"{8742E0D7-F894-4416-940F-060B7C67827D}", kDispatch, NewConnectionFactory},
    {L"{133908B0-4274-4229-8D10-FE44701307D7}", kDispatch, NewRegExp},
    {L"{4A2045B9-6046-4326-8A13-3B0B96E60737}", kDispatch,
     []() -> Object& { return Object::New().Property<2, BSTR>().Property<4, SHORT>(); }},
    {L"{C3D95FEF-D364-4D59-8EF6-2FDFD2E0153B}", kDispatch,
     []() -> Object& { return Object::New().On<2>([](BSTR path) { Asked("SetLogFile", WideStrToStr(path)); }); }},
    {L"{1B37AD17-F5F3-4EBA-AA5D-648390748806}", L"{C732C8C8-30B6-49D8-BE6D-A54F7B3F8D5B}",
     []() -> Object& { return Object::New().Property<2, BSTR>().Property<4, double>().Property<6, VARIANT_BOOL>(); }},
    {L"{A20FE488-F8A2-4308-88D6-D23C74C7E889}", L"{0A1184C5-C992-4040-A98F-9D743102CC72}",
     []() -> Object& { return Object::New().Property<4, BSTR>().Property<6, double>().Property<8, VARIANT_BOOL>(); }},
    {L"{8EBF933E-55CD-4E80-BC24-D04C5E6BD22D}", L"{CD5363B6-90CE-4B3A-8388-90F1841D0190}",
     []() -> Object& { return Object::New().Property<2, BSTR>().Property<4, BSTR>().Property<6, BSTR>(); }},
    {L"{2CDE19E4-A5A3-46AF-9909-90DBD301181C}", L"{C54AE6C5-7904-441A-B901-C2EE84B3B15D}",
     []() -> Object& {
         return Object::New()
             .Property<6, BSTR>()
             .Property<8, BSTR>()
             .Property<14, double>()
             .Property<24, VARIANT_BOOL>();
     }},
};

std::wstring GuidText(REFGUID id) {
    wchar_t text[39];
    StringFromGUID2(id, text, std::size(text));
    return text;
}

class Factory : public TImplements<TComObject, IClassFactory> {
public:
    explicit Factory(const Class& made) : class_(made) {}

    STDMETHODIMP CreateInstance(IUnknown*, REFIID id, void** object) override {
        *object = GuidText(id) == class_.Interface ? class_.Make().Give() : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    const Class& class_;
};

HRESULT __stdcall GetClassObject(REFCLSID classId, REFIID id, void** object) {
    const Class* found = std::ranges::find(kClasses, GuidText(classId), &Class::Id);
    if (found == std::end(kClasses)) return CLASS_E_CLASSNOTAVAILABLE;
    return CreateComObject<Factory>(*found)->QueryInterface(id, object);
}

// The driver asks this just before it unloads the library.
HRESULT __stdcall CanUnloadNow() {
    EXPECT_EQ(liveObjects, 0) << "The library is unloaded under its objects.";
    return S_OK;
}

}  // namespace

PayGate::PayGate(const std::string& folder) {
    const std::string path = folder + "PayGateClient.dll";
    if (!CopyFileA((GetModulePath() + "PayGateClient.dll").c_str(), path.c_str(), FALSE)) RaiseLastError(path + ": ");
    library_.Reset(LoadLibraryA(path.c_str()));
    if (!library_) RaiseLastError(path + ": ");
    using Serve = void(decltype(&GetClassObject), decltype(&CanUnloadNow));
    reinterpret_cast<Serve*>(reinterpret_cast<void*>(GetProcAddress(library_.Get(), "Serve")))(GetClassObject,
                                                                                               CanUnloadNow);
    gate = this;
}

PayGate::~PayGate() {
    gate = nullptr;
}
