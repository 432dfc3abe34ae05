#include "common/KmxRegistry.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "tests/support/Driver.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

// No system of the list has this number.
constexpr int kUnknown = 40;
constexpr int kTRPOS = 25;
constexpr char kRoot[] = "\\Software\\Kelvor\\Remitra";

std::string Key(int number) {
    return Format("\\Software\\Kelvor\\Remitra\\Device%d", number);
}

std::vector<int> StoredNumbers() {
    std::vector<int> numbers;
    for (int number = 0; number <= 100; ++number) {
        if (TRegistry().KeyExists(Key(number))) numbers.push_back(number);
    }
    return numbers;
}

std::vector<int> Numbers(const Driver& driver) {
    const TStringList text(driver.GetText("DevicesSettings"));
    std::vector<int> numbers;
    for (int index = 0; index < GetIntValueDef(text, "Count", 0); ++index) {
        numbers.push_back(GetIntValueDef(text, Format("DeviceNumber%d", index), 0));
    }
    return numbers;
}

}  // namespace

TEST(Devices, AnEmptyRegistryGivesOneDefaultDevice) {
    Driver driver;
    EXPECT_THAT(
        driver.GetText("DevicesSettings"),
        StartsWith("Count=1\r\nCurrentDeviceNumber=1\r\nDeviceNumber0=1\r\nDeviceName0=Без названия\r\n"
                   "Protocol0=0\r\nPathDB0=C:\\Temp\\DB\\\r\nPathAC0=C:\\Temp\\\r\nResponseTimeout0=300\r\n"
                   "SlipFooter0=\r\nSlipHeader0=\r\nDataTracksFormat0=%^^?;?+?\r\nEnableKeyboardCardEntry0=0\r\n"
                   "EnablePINIdentif0=1\r\nEnableSignIdentif0=1\r\nOverrideTerminalNumber0=0\r\n"
                   "IntTerminalNumber0=1\r\nProtocolProps0=GenerateFinReport=-1\1ShowErrorPrompt=0\1"
                   "CancelTrans=0\1CodePage=1\1AlwaysHideCard=-1\1PINPadProps=PortNumber=1\2PortSpeed=9600\2"));
    EXPECT_EQ(driver.Call("DeleteDevice"), -8);
    const TStringList protocols(driver.GetText("ProtocolsList"));
    ASSERT_EQ(protocols.Count(), 42);
    EXPECT_EQ(protocols[41], "Элком Электроник Коммерц: Приём платежей");
}

TEST(Devices, RefusedSettingsChangeNothing) {
    Driver driver;
    const std::string before = driver.GetText("DevicesSettings");
    const std::tuple<const char*, TVariant, int> cases[] = {
        {"Protocol", kUnknown, -1000},
        {"Protocol", -1, -1000},
        {"PathDB", "", -1001},
        {"PathAC", "", -1002},
        {"PathAC", "C:\\Temp\\DB\\", -1011},
        {"ResponseTimeout", 1000, -1014},
        {"DataTracksFormat", "1234567", -1027},
        {"CurrentDeviceName", std::string(256, 'x'), -1035},
        {"CurrentDeviceIndex", 1, -9},
        {"CurrentDeviceNumber", 7, -9},
        {"DialogFontName", "No Such Font", -199},
        {"DialogFontSize", 0, -199},
        {"DialogFontStyle", 16, -9},
        {"DialogFontName", "MS Sans Serif", 0},
    };
    for (const auto& [name, value, code] : cases) EXPECT_EQ(driver.TrySet(name, value), code) << name;
    EXPECT_EQ(driver.GetText("DevicesSettings"), before);
}

TEST(Devices, AddingFillsGapsAndDeletingRemovesTheKey) {
    Driver driver;
    driver.Set("DevicesSettings", "Count=3\r\nDeviceNumber0=4\r\nDeviceNumber1=1\r\nDeviceNumber2=2");
    EXPECT_EQ(driver.Call("AddDevice"), 0);
    EXPECT_EQ(driver.GetInt("CurrentDeviceIndex"), 2);
    EXPECT_EQ(driver.Call("SaveDevicesSettings"), 0);
    EXPECT_EQ(driver.Call("DeleteDevice"), 0);
    EXPECT_THAT(StoredNumbers(), ElementsAre(1, 2, 4));
    EXPECT_EQ(driver.GetInt("CurrentDeviceNumber"), 4);
    EXPECT_EQ(driver.Call("DeleteDevice"), 0);
    EXPECT_EQ(driver.GetInt("CurrentDeviceNumber"), 2);

    driver.Set("DevicesSettings", "Count=99");
    EXPECT_EQ(driver.Call("AddDevice"), -7);
}

TEST(Devices, EverySettingSurvivesTextAndRegistry) {
    Driver driver;
    ASSERT_EQ(driver.Call("AddDevice"), 0);
    driver.Set({{"CurrentDeviceName", "Касса"},
                {"PathAC", "D:\\AC"},
                {"PathDB", "C:\\Temp\\"},
                {"ResponseTimeout", 7},
                {"SlipFooter", "a\r\nb"},
                {"SlipHeader", "h"},
                {"DataTracksFormat", "12345678"},
                {"EnableKeyboardCardEntry", true},
                {"EnablePINIdentif", false},
                {"EnableSignIdentif", false},
                {"OverrideTerminalNumber", true},
                {"IntTerminalNumber", ""},
                {"DialogFontSize", 12},
                {"DialogFontStyle", 3}});
    const std::string text = driver.GetText("DevicesSettings");
    EXPECT_THAT(text, HasSubstr("\r\nSlipFooter1=a\2b\r\n"));

    driver.Set("DevicesSettings", text);
    EXPECT_EQ(driver.GetText("DevicesSettings"), text);
    driver.Reopen();
    EXPECT_EQ(driver.GetText("DevicesSettings"), text);
    EXPECT_EQ(driver.GetText("SlipFooter"), "a\r\nb");
    EXPECT_EQ(driver.GetInt("DialogFontSize"), 12);
    EXPECT_EQ(driver.GetInt("DialogFontStyle"), 3);
}

TEST(Devices, InvalidValuesInATextTakeTheirFallbacks) {
    Driver driver;
    const std::string fresh = driver.GetText("DeviceSettings");
    driver.Set("DevicesSettings",
               "DeviceNumber0=100\r\nDeviceName0=\r\nProtocol0=40\r\nPathDB0=\r\nPathAC0=C:\\Temp\\DB\\\r\n"
               "ResponseTimeout0=0\r\nDataTracksFormat0=x\r\nEnablePINIdentif0=no\r\nCurrentDeviceNumber=9");
    EXPECT_EQ(driver.GetText("DeviceSettings"), fresh);

    driver.Set("DevicesSettings", "Count=2\r\nDeviceNumber0=5\r\nDeviceNumber1=5");
    EXPECT_THAT(Numbers(driver), ElementsAre(1, 5));
    driver.Set("DeviceSettings", "DeviceNumber=5");
    EXPECT_THAT(Numbers(driver), ElementsAre(1, 5));
}

TEST(Devices, ADeviceThatDoesNotLoadIsSparedUntilTheListIsReplaced) {
    RegWriteInteger(Key(1), "Protocol", kUnknown);
    RegWriteInteger(Key(2), "SlipNumberSale", 5);
    Driver driver;
    EXPECT_THAT(driver.Log(), HasSubstr("Устройство 1 не загружено"));
    EXPECT_EQ(driver.Call("AddDevice"), 0);
    driver.Set("DeviceSettings", "DeviceNumber=1");
    driver.Reopen();
    EXPECT_THAT(Numbers(driver), ElementsAre(2, 3));
    EXPECT_EQ(RegReadInteger(Key(1), "Protocol", 0), kUnknown);

    driver.Set("DevicesSettings", "Count=1\r\nDeviceNumber0=3");
    driver.Reopen();
    EXPECT_THAT(StoredNumbers(), ElementsAre(3));
}

TEST(Devices, ASparedCurrentDeviceStaysTheStoredCurrentOne) {
    RegWriteInteger(Key(2), "Protocol", kUnknown);
    RegWriteInteger(kRoot, "CurrentDeviceNumber", 2);
    Driver driver;
    EXPECT_EQ(driver.GetInt("CurrentDeviceNumber"), 1);
    driver.Reopen();
    EXPECT_EQ(RegReadInteger(kRoot, "CurrentDeviceNumber", 0), 2);

    EXPECT_EQ(driver.Call("AddDevice"), 0);
    driver.Reopen();
    EXPECT_EQ(RegReadInteger(kRoot, "CurrentDeviceNumber", 0), 3);
}

TEST(Devices, ASaveDeletesTheKeysOfDroppedDevicesAloneNotThoseOfAnotherProgram) {
    Driver driver;
    driver.Set("DevicesSettings", "Count=3");
    EXPECT_EQ(driver.Call("SaveDevicesSettings"), 0);
    driver.Set("DevicesSettings", "Count=2");
    // A settings tool, say, adds a device while the host runs.
    RegWriteInteger(Key(5), "Protocol", 0);
    driver.Reopen();
    EXPECT_THAT(StoredNumbers(), ElementsAre(1, 2, 5));
    EXPECT_EQ(RegReadInteger(Key(5), "Protocol", -1), 0);
}

TEST(Devices, AnUnlistedHostsDeviceIDMovesNoSettings) {
    Driver driver;
    driver.Set("DevicesSettings", "Count=2\r\nProtocolProps0=CodePage=0");
    EXPECT_EQ(driver.Call("SaveDevicesSettings"), 0);
    RegWriteInteger(Key(1), "SlipNumberSale", 41);
    RegWriteInteger(Key(2), "SlipNumberSale", 7);
    driver.Set("DevicesSettings", driver.Get("DevicesSettings"));

    driver.Set({{"CurrentDeviceID", 9}, {"CurrentDeviceID", 2}});
    EXPECT_EQ(driver.GetInt("CurrentDeviceID"), 1);
    driver.Reopen();
    EXPECT_THAT(StoredNumbers(), ElementsAre(1, 2));
    EXPECT_EQ(RegReadInteger(Key(1), "SlipNumberSale", 0), 41);
    EXPECT_EQ(RegReadInteger(Key(2), "SlipNumberSale", 0), 7);
    EXPECT_EQ(driver.ProtocolSettings().Value("CodePage"), "0");
    driver.Set("CurrentDeviceNumber", 2);
    EXPECT_EQ(driver.ProtocolSettings().Value("CodePage"), "1");
}

TEST(Devices, AnotherProtocolGoesOnFromTheStoredSlipNumbers) {
    Driver driver;
    EXPECT_EQ(driver.Call("SaveDevicesSettings"), 0);
    RegWriteInteger(Key(1), "SlipNumberSale", 41);
    driver.Set("DevicesSettings", driver.Get("DevicesSettings"));
    driver.Set("Protocol", kTRPOS);
    driver.Reopen();
    EXPECT_EQ(RegReadInteger(Key(1), "SlipNumberSale", 0), 41);
}

TEST(Devices, CountersAndProtocolSettingsFollowANewNumber) {
    Driver driver;
    driver.Set("DevicesSettings", "Count=2\r\nProtocolProps0=CodePage=0");
    EXPECT_EQ(driver.Call("SaveDevicesSettings"), 0);
    RegWriteInteger(Key(1), "SlipNumberSale", 41);
    RegWriteInteger(Key(1), "TransNum", 7);
    driver.Set("DevicesSettings", driver.Get("DevicesSettings"));

    driver.Set("DeviceSettings",
               StringReplaceAll(driver.GetText("DeviceSettings"), "DeviceNumber=1", "DeviceNumber=5"));
    EXPECT_EQ(driver.GetInt("CurrentDeviceNumber"), 5);
    EXPECT_EQ(driver.GetInt("CurrentDeviceIndex"), 1);
    driver.Reopen();
    EXPECT_THAT(StoredNumbers(), ElementsAre(2, 5));
    EXPECT_EQ(RegReadInteger(Key(5), "SlipNumberSale", 0), 41);
    EXPECT_EQ(RegReadInteger(Key(5), "TransNum", 0), 7);
    EXPECT_EQ(driver.ProtocolSettings().Value("CodePage"), "0");
}

TEST(Devices, AListedHostStartsEmptyAndLeavesTheDeviceKeysAlone) {
    RegWriteInteger(Key(2), "Protocol", 0);
    RegWriteInteger("\\Software\\Kelvor\\Remitra\\System_77", "SlipNumberSale", 41);
    BecomeListedHost();
    Driver driver;
    EXPECT_EQ(driver.GetInt("CurrentDeviceIndex"), -1);
    EXPECT_EQ(driver.TrySet("DeviceSettings", ""), -9);
    EXPECT_EQ(driver.Call("DeleteDevice"), -9);

    driver.Set("DevicesSettings", "Count=2\r\nCurrentDeviceNumber=2");
    EXPECT_EQ(driver.Call("DeleteDevice"), 0);
    driver.Set({{"CurrentDeviceID", 77}, {"CurrentDeviceID", 78}, {"CurrentDeviceID", 79}, {"DialogFontSize", 10}});
    driver.Reopen();
    EXPECT_EQ(driver.GetInt("DeviceCount"), 0);
    EXPECT_EQ(driver.GetInt("DialogFontSize"), 10);
    EXPECT_THAT(StoredNumbers(), ElementsAre(2));
    EXPECT_EQ(RegReadInteger("\\Software\\Kelvor\\Remitra\\System_77", "SlipNumberSale", 0), 41);
}

// For a protocol that meets its outside system as soon as its device is made.
TEST(Devices, TheTableOfFailuresCanPutAStandInInPlaceFirst) {
    struct StandIn : OutsideSystem {
        void Arrange(Behaviour) override {}
        int Pay() override { return 0; }
        int MoneyRequests() const override { return 0; }
        void CheckApproved() override {}
        void CheckRefused() override {}
        void Join(Driver& driver) override { joined = &driver; }

        bool libraryLoaded = GetModuleHandleA(Library::Path().c_str()) != nullptr;
        Driver* joined = nullptr;
    };
    StandIn* made = nullptr;
    JoinedDriver joined({.Protocol = 0, .ArrivesFirst = [&] {
                             auto standIn = std::make_unique<StandIn>();
                             made = standIn.get();
                             return standIn;
                         }});
    ASSERT_EQ(&joined.Outside(), made);
    EXPECT_FALSE(made->libraryLoaded);
    EXPECT_EQ(made->joined, &joined.Host());
}
