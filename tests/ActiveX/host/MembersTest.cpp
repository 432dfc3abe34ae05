// The members of IRemitra: how they are reached, where their values go, and how they fail.
#include <cmath>
#include <map>
#include <set>

#include "common/KmxFileUtils.h"
#include "common/rtl/ComServer.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Registry.h"
#include "common/rtl/Text.h"
#include "tests/ActiveX/host/Members.h"
#include "tests/support/Driver.h"

using namespace testing;

namespace {

constexpr int kFirstSlot = 7;

template <class Argument>
HRESULT CallSlot(IRemitra* object, int slot, Argument argument) {
    using Slot = HRESULT(STDMETHODCALLTYPE*)(IRemitra*, Argument);
    return (*reinterpret_cast<Slot**>(object))[slot](object, argument);
}

TVariant ReadSlot(IRemitra* object, int slot, VARTYPE type) {
    TVariant value;
    EXPECT_EQ(CallSlot<void*>(object, slot, type == VT_VARIANT ? static_cast<void*>(&value) : &value.lVal), S_OK);
    if (type != VT_VARIANT) value.vt = type;
    return value;
}

HRESULT WriteSlot(IRemitra* object, int slot, const TVariant& value) {
    return value.vt == VT_R8 ? CallSlot(object, slot, value.dblVal) : CallSlot(object, slot, value.lVal);
}

// Calls `visit` with each member and its first slot.
void ForEachMember(auto visit) {
    int slot = kFirstSlot;
    for (const Member& member : kMembers) {
        SCOPED_TRACE(member.Name);
        visit(member, slot);
        slot += member.Writable() ? 2 : 1;
    }
}

std::string TextOf(const TVariant& value) {
    if (value.vt == VT_UNKNOWN) return "";
    return (value.vt == VT_BOOL ? value.As(VT_I4) : value).AsString();
}

std::map<std::string, std::string> AllValues(const Driver& driver) {
    std::map<std::string, std::string> values;
    for (const Member& member : kMembers) {
        const std::string name = member.Name;
        // These follow from the others.
        if (member.Kind == kMethod || name.starts_with("Result") || name.ends_with("Settings")) continue;
        values[name] = TextOf(driver.Get(name));
    }
    return values;
}

// A value that the property takes and does not have yet.
TVariant NewValue(const Driver& driver, const Member& member) {
    static const std::map<std::string, TVariant> special{
        {"CardNumber", "4321"},           {"CardExpDate", "01.12.2030"},         {"DataTracks", ";12=34?"},
        {"RepTransDate", "02.03.2024"},   {"RepTransTime", "10:20:30"},          {"Currency", "840"},
        {"DataTracksFormat", "abcd;?gh"}, {"DialogFontName", "Liberation Sans"}, {"RepResponseCode", "05"}};
    if (const auto found = special.find(member.Name); found != special.end()) return found->second;
    switch (member.Type) {
        case VT_BSTR: return "Тест " + std::to_string(member.Id);
        case VT_BOOL: return !driver.GetBool(member.Name);
        case VT_R8: return member.Id + 0.25;
        default: return TVariant(driver.GetInt(member.Name) + 1).As(member.Type);
    }
}

TStringList LoggedBy(const Driver& driver, auto action) {
    const size_t start = driver.Log().size();
    action();
    return TStringList(driver.Log().substr(start));
}

auto Line(const std::string& text) {
    return AllOf(StartsWith(" "), EndsWith(' ' + text));
}

auto DatedLine(const std::string& text) {
    return AllOf(Not(StartsWith(" ")), EndsWith(' ' + text));
}

// Nobody calls this sink, so it only has to say that it is one.
struct Sink : TComObject {
    IUnknown* FindInterface(REFIID id) override {
        return id == IID_IRemitraEvents ? this : TComObject::FindInterface(id);
    }
};

}  // namespace

TEST(Members, AnswerAlikeByNameByIdAndThroughTheirSlots) {
    Driver driver(0);
    IRemitra* object = driver.Object();
    ForEachMember([&](const Member& member, int slot) {
        const TBstr name = StrToWideStr(AnsiUpperCase(member.Name));
        LPOLESTR names = name.Get();
        DISPID id = 0;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, &names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, member.Id);
        EXPECT_EQ(CallSlot<void*>(object, slot, nullptr), E_POINTER);
        if (member.Kind == kMethod) return;

        const TVariant value = driver.Get(member.Name);
        EXPECT_EQ(value.vt, member.Type == VT_VARIANT ? VARTYPE{VT_EMPTY} : member.Type);
        EXPECT_EQ(TextOf(ReadSlot(object, slot, member.Type)), TextOf(value));
        if (!member.Writable()) {
            EXPECT_THROW(driver.TrySet(member.Name, value), EOleSysError);
        }
    });
    EXPECT_EQ(driver.GetText("Version"), "1.0.0.0");
    EXPECT_EQ(TStringList(driver.GetText("ProtocolsList")).Count(), 42);
}

TEST(Members, AWriteChangesItsOwnPropertyAloneAndLeavesItsLogLine) {
    Driver driver(0);
    driver.Set("DataTrack2", "12=34");
    // These choose among things, and have tests of their own.
    const std::set<std::string> apart{"Protocol",        "TextIndex",      "CurrentDeviceIndex", "CurrentDeviceNumber",
                                      "DevicesSettings", "DeviceSettings", "RemitraEvents"};
    auto expected = AllValues(driver);
    ForEachMember([&](const Member& member, int slot) {
        const std::string name = member.Name;
        if (!member.Writable() || apart.contains(name)) return;
        const TVariant value = NewValue(driver, member);
        const auto log = LoggedBy(driver, [&] { EXPECT_EQ(WriteSlot(driver.Object(), slot + 1, value), S_OK); });
        EXPECT_EQ(driver.GetInt("ResultCode"), 0);

        // An unlisted host's device keeps its own number as its settings key, whatever the host writes.
        const bool readBack = member.Kind != kIgnored && name != "CardExpDate" && name != "CurrentDeviceID";
        if (readBack) expected[name] = TextOf(value);
        for (const auto& [other, text] : AllValues(driver))
            EXPECT_EQ(text, std::exchange(expected[other], text)) << other;

        const std::string line = "Set_" + name + ' ';
        switch (member.Kind) {
            case kLogged: EXPECT_THAT(log, Contains(Line(line + TextOf(value)))); break;
            case kMasked: EXPECT_THAT(log, ElementsAre(Line(line + "**** " + std::to_string(member.Id)))); break;
            case kDated: EXPECT_THAT(log, ElementsAre(DatedLine("Driver." + line + TextOf(value)))); break;
            default: EXPECT_EQ(log.Text(), "");
        }
    });
    EXPECT_THAT(expected, IsSupersetOf({Pair("CardExpDate", "01.01.2000"), Pair("CardHolderName", ""),
                                        Pair("SlipHideCardNumber", "1"), Pair("AlwaysHideCard", "-1")}));

    for (const std::string name : {"DevicesSettings", "DeviceSettings", "RemitraEvents"}) {
        const TVariant value = driver.Get(name);
        EXPECT_THAT(LoggedBy(driver, [&] { driver.Set(name, value); }), Contains(Line("Set_" + name + ' ')));
    }
}

TEST(Members, ARefusedValueIsReportedThroughTheResultAlone) {
    Driver driver(0);
    const std::string twenty(20, '1');
    const struct {
        const char* Name;
        TVariant Value;
        int Code;
    } cases[] = {
        {"CardNumber", twenty, -1013},
        {"CardExpDate", "31.02.2030", -1003},
        {"Sum", 1.234, -1019},
        {"TerminalNumber", 0, -1004},
        {"ResponseTimeout", 1000, -1014},
        {"PathDB", "", -1001},
        {"PathAC", driver.PathDB(), -1011},
        {"Protocol", 40, -1000},
        {"CharLineLength", 19, -1016},
        {"TextIndex", 5, -1017},
        {"ReportType", 256, -1018},
        {"RepTransDate", "x", -1009},
        {"RepTransTime", "x", -1010},
        {"RepCardNumber", twenty, -1013},
        {"RepSum", -1, -1019},
        {"RepResponseCode", twenty, -1023},
        {"OperationType", 256, -1020},
        {"RepOperationType", -1, -1020},
        {"ECRSessionNumber", 10000, -1021},
        {"DialogFontName", "No such", -199},
        {"DialogFontSize", 0, -199},
        {"DialogFontStyle", 16, -9},
        {"DataTracksFormat", "", -1027},
        {"CurrentDeviceIndex", 1, -9},
        {"CurrentDeviceNumber", 257, -9},
        {"Currency", "81", -1031},
        {"CurrentDeviceName", std::string(256, 'x'), -1035},
    };
    const auto values = AllValues(driver);
    for (const auto& [name, value, code] : cases) EXPECT_EQ(driver.TrySet(name, value), code) << name;
    EXPECT_EQ(AllValues(driver), values);

    // Neither reads nor the writes outside the boundary touch the result.
    for (const char* name :
         {"ApplicationHandle", "CurrentDeviceID", "CardHolderName", "SlipHideCardNumber", "AlwaysHideCard"}) {
        EXPECT_EQ(driver.TrySet(name, 1), -1035) << name;
    }
    EXPECT_EQ(driver.Description(), "Неверное значение в свойстве <CurrentDeviceName>");
    driver.Set("Sum", 5);
    EXPECT_EQ(driver.Description(), "Ошибок нет");
}

TEST(Members, AValueOfAnotherTypeIsConvertedOrRefused) {
    Driver driver(0);
    driver.Set({{"Sum", "12,5"}, {"Cashier", 7}, {"TerminalNumber", 3.0}, {"ChequePrint", 2}});
    for (const TVariant& wrong : {TVariant("много"), TVariant(1e12), TVariant(driver.Object())}) {
        EXPECT_THROW(driver.TrySet("TerminalNumber", wrong), EOleSysError);
    }
    EXPECT_THAT(AllValues(driver), IsSupersetOf({Pair("Sum", "12,5"), Pair("Cashier", "7"), Pair("TerminalNumber", "3"),
                                                 Pair("ChequePrint", "-1")}));

    EXPECT_EQ(driver.Object()->put_Cashier(nullptr), S_OK);
    EXPECT_EQ(driver.GetText("Cashier"), "");
    for (const double sum : {std::nan(""), HUGE_VAL}) EXPECT_EQ(driver.TrySet("Sum", sum), -1019);
}

TEST(Members, EveryMethodLogsItsNameAndReturnsTheResultCode) {
    BecomeListedHost();
    Driver driver;
    const std::set<std::string> needNoDevice{"AddDevice", "DeleteDevice", "SaveDevicesSettings", "LoadDevicesSettings"};
    ForEachMember([&](const Member& member, int slot) {
        if (member.Kind != kMethod) return;
        const std::string name = member.Name;
        // Those after it in the table must find the list empty again.
        if (name == "AddDevice") driver.Call(name);
        if (name == "ShowPropertiesOperators") driver.Reopen();

        int code = 1;
        const auto log = LoggedBy(driver, [&] { code = ReadSlot(driver.Object(), slot, VT_I4).lVal; });
        EXPECT_EQ(code, needNoDevice.contains(name) ? 0 : -9);
        EXPECT_EQ(driver.GetInt("ResultCode"), code);
        EXPECT_THAT(log[0], DatedLine("Driver." + name));
    });
}

TEST(Members, AFailedAuthorizationIsLoggedFromStartToEnd) {
    Driver driver(0);
    EXPECT_THAT(LoggedBy(driver, [&] { EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005); }),
                ElementsAre(DatedLine("Driver.OnLineAuthorization"), DatedLine("Необходима подготовка к авторизации"),
                            DatedLine("Ошибка -2005: Необходима подготовка к авторизации\t"),
                            Line("Driver.OnLineAuthorization complete")));
    EXPECT_THAT(LoggedBy(driver, [&] { driver.Slip(); }),
                ElementsAre(Line("Methods.Get_TextStr: 0"), Line("Methods.Get_TextStr complete")));
}

// While a call waits, every method and write is refused and changes nothing, and logs its refusal as a failure; reads,
// and the slip's place, still answer.
TEST(Members, WhileACallWaitsOnlyReadsAndTheSlipsPlaceGoThrough) {
    Driver driver(0, {{"AlwaysHideCard", "0"}});
    driver.Set("EnablePINIdentif", false);
    const auto refused = Contains(DatedLine("Ошибка -10: Неверная последовательность команд\t"));
    std::map<std::string, std::string> before, after;
    driver.Operator.ExpectProgress().Do([&](const Dialog&) {
        before = AllValues(driver);
        ForEachMember([&](const Member& member, int slot) {
            const std::string name = member.Name;
            if (member.Kind == kMethod) {
                const auto log = LoggedBy(driver, [&] { EXPECT_EQ(driver.Call(name), -10); });
                EXPECT_THAT(log[0], DatedLine("Driver." + name));
                EXPECT_THAT(log, refused);
                return;
            }
            if (!member.Writable() || member.Kind == kIgnored || name == "TextIndex") return;
            const auto log = LoggedBy(driver, [&] {
                const HRESULT status = member.Type == VT_UNKNOWN
                                           ? CallSlot<IUnknown*>(driver.Object(), slot + 1, nullptr)
                                           : WriteSlot(driver.Object(), slot + 1, NewValue(driver, member));
                // These two fail the call too, as all their failures do.
                EXPECT_EQ(SUCCEEDED(status), name != "CurrentDeviceID" && name != "ApplicationHandle");
            });
            EXPECT_EQ(driver.GetInt("ResultCode"), -10);
            EXPECT_THAT(log, refused);
        });
        EXPECT_NE(driver.TrySet("TextIndex", 0), -10);
        after = AllValues(driver);

        std::string answer = std::string(198, ' ') + "\r\n";
        answer.replace(6, 16, "4000001234567899").replace(154, 1, "6");
        answer.replace(69, 4, "1000").replace(93, 1, "0").replace(123, 3, "001");
        DeleteFileA((driver.PathAC() + "$int__i$.001").c_str());
        WriteStrToFile(driver.PathAC() + "$int__o$.001", answer);
    });
    driver.Operator.Expect("Запрос отклонен банком").Press("OK");
    EXPECT_EQ(driver.Sale(10, "4000001234567899=3012101"), -10006);
    EXPECT_EQ(after, before);
    EXPECT_EQ(driver.GetInt("Protocol"), 0);
}

TEST(Members, ARefusalOfTheBankIsShownAndThenReturned) {
    Driver driver(0, {{"AlwaysHideCard", "0"}});
    driver.Set("EnablePINIdentif", false);
    driver.Operator.ExpectProgress().Do([&](const Dialog&) {
        std::string answer = std::string(198, ' ') + "\r\n";
        // Blank where the client would copy the request's fields: they tell nothing.
        answer.replace(6, 16, "4000001234567899").replace(154, 1, "6");
        DeleteFileA((driver.PathAC() + "$int__i$.001").c_str());
        WriteStrToFile(driver.PathAC() + "$int__o$.001", answer);
    });
    driver.Operator.Expect("Запрос отклонен банком").CheckText("Верните карту клиенту").Press("OK");

    EXPECT_EQ(driver.Sale(10, "4000001234567899=3012101"), -10006);
    EXPECT_EQ(driver.Prompt(), "Верните карту клиенту");
    EXPECT_EQ(driver.GetText("CardNumber"), "4000001234567899");
    EXPECT_THAT(driver.Log(), Not(HasSubstr("400000123456")));

    std::vector<std::string> lines;
    for (int index = 0; index < driver.GetInt("TextCount"); ++index) {
        driver.Set("TextIndex", index);
        lines.push_back(driver.GetText("Text"));
    }
    EXPECT_THAT(lines, AllOf(Not(IsEmpty()), Eq(driver.Slip())));
    EXPECT_EQ(driver.Prompt(), "");
}

TEST(Members, WithoutADeviceReadsFailTheCallAndWritesTheResult) {
    BecomeListedHost();
    Driver driver;
    const auto noDevice = Raises<EOleSysError>("Логическое устройство не найдено");
    EXPECT_THAT([&] { driver.Get("AuthCode"); }, noDevice);
    EXPECT_THAT([&] { driver.TrySet("CurrentDeviceID", 5); }, noDevice);
    BSTR text = const_cast<BSTR>(L"stale");
    EXPECT_EQ(driver.Object()->get_PathAC(&text), E_UNEXPECTED);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(driver.GetInt("CurrentDeviceIndex"), -1);
    EXPECT_EQ(driver.GetInt("ResultCode"), 0);

    EXPECT_EQ(driver.GetText("DeviceSettings"), "");
    EXPECT_EQ(driver.GetInt("ResultCode"), -9);
    EXPECT_THAT(driver.GetText("DevicesSettings"), StartsWith("Count=0"));
    EXPECT_EQ(driver.GetInt("ResultCode"), 0);
    EXPECT_EQ(driver.TrySet("Sum", 1), -9);
}

TEST(Members, TheEventsSinkIsHeldUntilItIsClearedOrTheDriverGoes) {
    Driver driver;
    IUnknown* const none = nullptr;
    const auto sink = CreateComObject<Sink>();
    const auto references = [&] { return sink->AddRef(), sink->Release(); };
    driver.Set("RemitraEvents", sink->Identity());
    EXPECT_EQ(driver.TrySet("RemitraEvents", CreateComObject<TComObject>()->Identity()), -199);
    EXPECT_EQ(driver.Get("RemitraEvents").punkVal, sink->Identity());
    EXPECT_EQ(references(), 2u);

    driver.Set("RemitraEvents", none);
    EXPECT_EQ(driver.Get("RemitraEvents").punkVal, none);
    EXPECT_EQ(references(), 1u);

    driver.Set("RemitraEvents", sink->Identity());
    driver.Reopen();
    EXPECT_EQ(references(), 1u);
}

TEST(Members, ObjectsShareTheDevicesAndTheLastOneSavesThem) {
    const Library library;
    auto first = QueryAs<IRemitra>(library.Create().Get(), IID_IRemitra);
    auto second = QueryAs<IRemitra>(library.Create().Get(), IID_IRemitra);
    const auto description = [](const TComPtr<IRemitra>& object) {
        TBstr text;
        object->get_ResultDescription(text.Put());
        return WideStrToStr(text.Get());
    };
    EXPECT_EQ(description(first), "Ошибок нет");

    LONG code = 1, number = 0;
    first->AddDevice(&code);
    first->put_Sum(-1);
    EXPECT_EQ(description(second), "");
    first.Reset();
    second->get_CurrentDeviceNumber(&number);
    EXPECT_EQ(number, 2);

    constexpr char kKey[] = "Software\\Kelvor\\Remitra\\Device2";
    TRegistry device;
    EXPECT_FALSE(device.OpenKeyReadOnly(kKey) && device.ValueExists("Protocol"));
    second.Reset();
    EXPECT_TRUE(device.OpenKeyReadOnly(kKey) && device.ValueExists("Protocol"));
}
