// The connection, the catalogue of providers with its cache and its refresh, and the host's search in it.
#include "ActiveX/PinPayProtocol/untPinPayThread.h"
#include "ActiveX/PinPayProtocol/untPinPayTypes.h"
#include "ActiveX/exchange/untOleObject.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Registry.h"
#include "tests/ActiveX/PinPayProtocol/Till.h"
#include "tests/support/OwnLog.h"

using namespace testing;
using namespace std::chrono_literals;

namespace {

// Adds the steps for changing the gateway's catalogue and for holding on to the search objects. A
// test first edits gate.Providers or gate.Categories, then calls Publish, and calls
// TakeSearchObjects before it filters.
class PinPayCatalogue : public PinPay {
protected:
    // Returns the code without judging it and queues no box, so it suits a refresh that fails or
    // finds nothing new.
    int Refresh() {
        driver.Operator.Expect("Сервисное меню PinPay").Pick("Принудительно обновить список услуг");
        return driver.Call("ServiceMenu");
    }

    // The digest has to change, because the driver downloads the catalogue again only when the
    // digest differs from the one it holds.
    void Publish() {
        gate.Digest += '+';
        driver.Operator.Expect("Сервисное меню PinPay").Pick("Принудительно обновить список услуг");
        Box("Обновление списка услуг успешно завершено.");
        EXPECT_EQ(driver.Call("ServiceMenu"), 0);
    }

    // As a host that keeps what it was handed.
    void TakeSearchObjects() {
        // Without templates the dialogue opens the provider search at once, which is where the
        // host receives both objects.
        gate.Templates.clear();
        // The smart pointers keep the objects after the callback has returned, and -1 says that no
        // provider was chosen.
        host.Searches = {[&](IProviders& filter, IPinPayDelegate& accountTaker) {
            providers = &filter;
            delegate = &accountTaker;
            return -1;
        }};
        EXPECT_EQ(Dialogue(), -5);
    }

    const std::string cache = driver.LibraryFolder() + "Providers.dat";
    TComPtr<IProviders> providers;
    TComPtr<IPinPayDelegate> delegate;
};

}  // namespace

TEST_F(PinPay, ConnectsWithTheSettingsOfTheMoment) {
    // Servers are separated by tabs. A missing port and one that is not a number both become 80,
    // and the response timeout, which is not given here, stays at 8000.
    driver.SetProtocolSettings({{"URLs", "a.invalid\tb.invalid:8443\tc.invalid:x"},
                                {"ServerCertPath", "s.cer"},
                                {"ClientCertPath", "c.pfx"},
                                {"ConnectTimeout", "1000"},
                                {"PayGateLog", "1"}});
    EXPECT_THAT(gate.CallsOf("SetLogFile"), ElementsAre("SetLogFile " + driver.LibraryFolder() + "PayGate.log"));
    EXPECT_EQ(gate.Calls.back(),
              "CreateConnection a.invalid:80 b.invalid:8443 c.invalid:80 key=5e0c7a19d3b84f62a0e1c97b3d5f8a24c6e0b197 "
              "version=1.0.0.0 server=s.cer timeouts=1000/8000 client=c.pfx terminal=501");

    // Each way of changing the settings connects anew. The key set here must survive the change
    // made in the form, which touches only the list of servers.
    driver.SetProtocolSettings({{"URLs", "b.invalid"}, {"ApplicationKey", "abc"}});
    EXPECT_THAT(gate.Calls.back(), StartsWith("CreateConnection b.invalid:80 key=abc "));

    driver.Operator.Expect("PinPay").Set("Список серверов:", "d.invalid").Press("OK");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    EXPECT_THAT(gate.Calls.back(), StartsWith("CreateConnection d.invalid:80 key=abc "));
}

TEST_F(PinPay, AChangedDeviceSettingReconnectsOnlyTheNextPreparation) {
    driver.Set({{"ResponseTimeout", 40}, {"OperationType", kFinish}});
    // Cleared after the settings are changed, so that only the preparations are counted. The first
    // of them connects and the other two find nothing new.
    gate.Calls.clear();
    for (int preparation = 0; preparation < 3; ++preparation) {
        EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    }
    EXPECT_THAT(gate.CallsOf("CreateConnection"), SizeIs(1));
}

TEST(PinPaySettings, DefaultsDifferBetweenTheTextAndTheRegistry) {
    TPinPayProperties settings;
    const auto text = [](const char* confirm, const char* timeout, const char* period) {
        return Format(
            "URLs=127.0.0.1:80\r\nInputTypes=-1\r\nTerminalID=0\r\nDenyEditSum=0\r\nPayGateLog=0\r\n"
            "ConfirmCreateCabinet=%s\r\nConfirmCreateTemplate=%s\r\nConfirmDeleteTemplate=%s\r\nConfirmPayment=%s\r\n"
            "ConnectTimeout=%s\r\nResponseTimeout=%s\r\nProviderUpdateTimeout=%s\r\n"
            "ApplicationKey=5e0c7a19d3b84f62a0e1c97b3d5f8a24c6e0b197\r\n",
            confirm, confirm, confirm, confirm, timeout, timeout, period);
    };
    // A value missing from the text takes its default: 1 for the confirmations, 8000 for both
    // timeouts and 180 for the update period. In the registry the same missing values are read as
    // 0.
    settings.LoadFromText("");
    EXPECT_EQ(settings.SaveToText(), text("1", "8000", "180"));

    TRegistry key;
    ASSERT_TRUE(key.OpenKey("Device\\PinPay_Protocol", true));
    key.WriteString("URLs", "");
    settings.LoadFromRegistry("Device");
    EXPECT_EQ(settings.SaveToText(), text("0", "0", "0"));
}

TEST_F(PinPay, TheOperatorsFormOpens) {
    driver.Operator.Expect("Операторы").Press("OK");
    EXPECT_EQ(driver.Call("ShowPropertiesOperators"), 0);
}

// A library that was not found is looked for again at the next call. The operation that gives
// -2001 at first gives 1 once the gateway is in the driver's folder, without the driver being
// reopened.
TEST(PinPayLibrary, IsLookedForUntilItIsThere) {
    Driver driver(kPinPay);
    EXPECT_EQ(driver.Authorize(kFinish, 1), -2001);
    driver.Operator.Expect("Сервисное меню PinPay").Pick("Принудительно обновить список услуг");
    EXPECT_EQ(driver.Call("ServiceMenu"), -1);
    EXPECT_EQ(driver.Description(), "Нет связи: Ошибка работы с внешней библиотекой");

    const PayGate gate(driver.PathAC());
    EXPECT_EQ(driver.Authorize(kFinish, 1), 1);
}

// No operation comes between the change of the folder and the service menu, so the menu itself has
// to load the library from the new place.
TEST(PinPayLibrary, TheServiceMenuTakesItFromAFolderThatHasJustBeenSet) {
    Driver driver(kPinPay);
    const std::string folder = TestFolder("Moved");
    PayGate gate(folder);
    gate.Providers = {{.ID = "20", .Name = "Вода"}};
    gate.Categories = {{"2", "Дом"}};
    driver.Set("PathAC", folder);
    driver.Operator.Expect("Сервисное меню PinPay").Pick("Принудительно обновить список услуг");
    EXPECT_EQ(driver.Call("ServiceMenu"), 0);
    EXPECT_EQ(gate.CallsOf("GetProviders").size(), 1u);
}

TEST_F(PinPayCatalogue, IsCachedUntilItsDigestOrTheDriversVersionChanges) {
    // These characters are the marks of the cache format. Each becomes one blank, so "Во" and "да"
    // end up two blanks apart, and four blanks stand before the exclamation mark.
    gate.Providers[1].Name = "Во\r\nда\1\2\3\t!";
    Publish();
    // The byte 1 separates fields, 2 ends an entry of a list, and 3 stands between the parts of an
    // entry. The marks are written with three octal digits so that a digit after them stays text:
    // \00110 is the mark 1 followed by "10".
    const std::string lines =
        "Мобильная связь\00110\0011\001\00110.00\00115000.00\0010.50\001^8(\\d{10})$\t$1\002^(\\d{10})$\t$1\002\001"
        "1\003Кому\003ПАО\0022\003ИНН\0037700\002x\003Банк\003Первый\002\0019030000000\t9039999999\002\0011\0010\001"
        "Телефон\r\nВо  да    !\00120\0012\001^8\\d{10}$\0010.00\0010.00\0010.50\001\001\001\0011\0010\001\r\n";
    EXPECT_EQ(FileContent(cache), "1.0.0 d1+\r\n" + lines);
    EXPECT_EQ(FileContent(driver.LibraryFolder() + "ProvidersCategories.dat"),
              "1.0.0 d1+\r\n1\001Связь\r\n2\001Дом\r\n");
    EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Происходит обновление списка услуг. Подождите..."));

    gate.Calls.clear();
    // An empty choice keeps the menu open, so this expectation and the one queued by Refresh are
    // both used up by a single ServiceMenu call. The digest is unchanged, hence no box and no
    // download.
    driver.Operator.Expect("Сервисное меню PinPay").Pick("");
    EXPECT_EQ(Refresh(), 0);
    driver.Reopen();
    EXPECT_THAT(gate.Calls, ElementsAre(StartsWith("CreateConnection")));

    driver.Set("Protocol", 0);
    EXPECT_EQ(FileContent(cache), "1.0.0 d1+\r\n" + lines);
    // The version 1.0.01 begins with the right 1.0.0, so the heading has to be compared as a
    // whole. The stale record must then give way to the gateway's data.
    WriteStrToFile(cache, "1.0.01 d1+\r\nstale\r\n");
    driver.Set("Protocol", kPinPay);
    EXPECT_EQ(FileContent(cache), "1.0.0 d1+\r\n" + lines);
}

TEST_F(PinPayCatalogue, SurvivesAFailedRefreshAndAFailedWrite) {
    TakeSearchObjects();
    gate.Digest = "d2";
    // One sum out of range fails the refresh as a whole. The two providers read earlier must stay
    // available, not a half-filled list.
    gate.Providers[1].MaxSum = 1e8;
    EXPECT_EQ(Refresh(), -199);
    EXPECT_THAT(driver.Description(), HasSubstr("Ошибка обновления списка услуг: Число вне допустимого диапазона"));
    EXPECT_EQ(Filter(*providers.Get(), "").Lines.size(), 2u);

    // A directory under the cache's name makes the write fail. Leaving the protocol then puts the
    // failure in the log.
    ASSERT_TRUE(DeleteFileA(cache.c_str()) && CreateDirectoryA(cache.c_str(), nullptr));
    driver.Set("Protocol", 0);
    EXPECT_THAT(driver.Log(), HasSubstr("SaveToFiles: Exception"));
}

TEST_F(PinPayCatalogue, FindsProvidersByNameAndAccount) {
    gate.Providers.push_back({.ID = "30", .Name = "Антенна", .Category = "9", .AccountMask = "(broken"});
    // Not payable, so it is missing from the results below although its name fits "аНтЕн" as well.
    gate.Providers.push_back({.ID = "40", .Name = "Антенна по частям", .Category = "1", .Payable = false});
    gate.Providers.push_back({.ID = "50", .Name = "Интернет", .Category = "1", .InputMasks = {{"^8(\\d+)$", "$1"}}});
    Publish();
    TakeSearchObjects();
    const auto find = [&](const char* name, const char* account) { return Filter(*providers.Get(), name, account); };

    EXPECT_THAT(find("аНтЕн", ""), FieldsAre(S_OK, 0, ElementsAre("Антенна")));
    // A number that fits none of a provider's input masks drops that provider, while an account
    // mask that does not fit, or cannot be read, only moves it back. Thus "Вода" comes after
    // "Антенна" for "abc", but before it for the number with the 8, which its mask accepts.
    // "Антенна" has no leading mark because its category 9 is not listed.
    EXPECT_THAT(find("", "abc"), FieldsAre(S_OK, 0, ElementsAre("Антенна", "\2Вода")));
    EXPECT_THAT(find("связь", "89161112233"), FieldsAre(S_OK, 0, IsEmpty()));
    // Two of the masks take off the 8, and each provider must still see it.
    EXPECT_THAT(find("", "89031112233"),
                FieldsAre(S_OK, 1, ElementsAre("\2Мобильная связь", "\2Вода", "\2Интернет", "Антенна")));
}

TEST_F(PinPayCatalogue, ALongResultIsGroupedAndOnlyAProviderCanBeChosen) {
    // "Пусто" has no providers and must get no heading. The games are added from 20 down to 1, so
    // their order in the result comes from sorting.
    gate.Categories = {{"10", "Игры"}, {"3", "Пусто"}, {"2", "Дом"}};
    gate.Providers = {{.ID = "w", .Name = "Вода", .Category = "2"}};
    for (int i = 20; i > 0; --i) gate.Providers.push_back({Format("g%d", i), Format("Игра %.2d", i), "10"});
    Publish();
    TakeSearchObjects();
    // Twenty lines come without headings. The full list has 21 providers and gets two headings, 23
    // lines in all.
    EXPECT_THAT(Filter(*providers.Get(), "игра").Lines, AllOf(SizeIs(20), Each(StartsWith("\2Игра"))));
    auto lines = Filter(*providers.Get(), "").Lines;
    ASSERT_EQ(lines.size(), 23u);
    lines.resize(5);
    EXPECT_THAT(lines, ElementsAre("\1Дом", "\2Вода", "\1Игры", "\2Игра 01", "\2Игра 02"));

    for (const int line : {2, 23, 4}) host.Searches.push_back([line](auto&, auto&) { return line; });
    host.Inputs = {"777"};
    host.Sums = {5};
    Menu().Close();
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_THAT(gate.CallsOf("CreateTemplate"), ElementsAre(HasSubstr(" g2 777 ")));
}

// The line was filtered while "Вода" stood second in the catalogue, and the refresh moves it to
// the front. The number would suit the mobile provider too, so the 20 in the call is what shows
// that the line did not slip to its neighbour.
TEST_F(PinPayCatalogue, ALineKeepsItsProviderThroughARefresh) {
    TakeSearchObjects();
    EXPECT_THAT(Filter(*providers.Get(), "вода").Lines, ElementsAre("\2Вода"));
    std::ranges::reverse(gate.Providers);
    Publish();

    host.Searches = {[](auto&, auto&) { return 0; }};
    host.Inputs = {"9031112233"};
    host.Sums = {5};
    Menu().Close();
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_THAT(gate.CallsOf("CreateTemplate"), ElementsAre(HasSubstr(" 20 9031112233 ")));
}

TEST_F(PinPayCatalogue, TheSearchObjectsServeScriptsAndOutliveTheProtocol) {
    TakeSearchObjects();
    TVariant inRange = 0;
    // Called by name, as a script would do it. The lines come back as one text, and the last
    // argument returns 1 because 9030000000 is the first number of the mobile provider's range.
    EXPECT_EQ(TOleObject(TComPtr<IDispatch>(providers.Get()))
                  .Call("FilterProviderNames", "", "9030000000", ByRef(inRange))
                  .AsString(),
              "\2Мобильная связь\r\n\2Вода\r\n");
    EXPECT_EQ(inRange.AsInteger(), 1);

    driver.Set("Protocol", 0);
    // The references held here keep both objects alive after the protocol is gone. The filter
    // answers with an error code, and the delegate only writes to the log.
    EXPECT_EQ(Filter(*providers.Get(), "").Status, E_UNEXPECTED);
    TOleObject(TComPtr<IDispatch>(delegate.Get())).Call("SetAccountNumber", "1");
    EXPECT_THAT(driver.Log(), HasSubstr("TPinPayDelegate.SetAccountNumber при пустом Owner!"));
}

TEST(PinPayThread, RefreshesInItsOwnApartmentAndGoesOnAfterAFailure) {
    const OwnLog log;
    TIpcSimpleEvent refreshedAgain;
    int refreshes = 0;
    // Runs on the worker thread. The first round throws, so the event can be set only if the
    // thread goes on to another round.
    const auto refresh = [&] {
        if (++refreshes == 1) throw std::runtime_error("no link");
        // S_FALSE: this thread has initialised COM already.
        if (CoInitialize(nullptr) == S_FALSE) refreshedAgain.SetEvent();
        CoUninitialize();
    };
    // Declared after everything the lambda uses, so it is destroyed first and no refresh can touch
    // a variable that is gone.
    const TPinPayThread thread(refresh, 1ms);
    EXPECT_EQ(refreshedAgain.WaitFor(60000), TWaitResult::Signaled);
    EXPECT_THAT(log.Text(), HasSubstr("Caught Exception while updating providers: no link"));
}

TEST(PinPayThread, StopsWithoutARefreshWhateverTheMoment) {
    EXPECT_EQ(TPinPayThread::PeriodOf(-1), 5min);
    EXPECT_EQ(TPinPayThread::PeriodOf(180), 180min);
    // The largest setting must give a long wait, not one that has overflowed into a short or
    // negative time.
    EXPECT_GT(TPinPayThread::PeriodOf(INT_MAX), 24 * 24h);
    // A lost stop would hang here for the hour.
    for (int i = 0; i < 40; ++i) {
        // The period is an hour, so a refresh in this loop means that a wake or a stop was taken
        // for the end of the period.
        TPinPayThread thread([] { ADD_FAILURE() << "A refresh before its time."; }, 1h);
        // Every other round wakes the thread first, and the pause runs from 0 to 4 ms, so the stop
        // meets the thread at different points of its start and its wait.
        if (i % 2) thread.Wake();
        Sleep(i % 5);
    }
}
