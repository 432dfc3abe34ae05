/*
 * Tests the driver's protocol 30 against a substitute for the centre's message library, which
 * records the numbered entries of each request and answers from a list of scripted exchanges. A
 * shift is opened with a 0800 message before the first payment and again after a close or a
 * failure, so scripts and expected lists allow for one more request at those points. Centre adapts
 * the substitute to the shared tables, and the Citynet fixture serves the tests here. The driver
 * polls while it waits, which lets the host's timers run, and some tests call back into the driver
 * or read the current folder from there.
 */
#include "common/rtl/DateTime.h"
#include "tests/standins/AuthLibLibrary.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HostTimer.h"
#include "tests/support/WaitTable.h"

using namespace testing;

namespace {

constexpr int kCitynet = 30;

// The request entries that every operation has: its type, processing code, document and terminal.
AuthLibMessage Request(const char* type, const char* processing, int document,
                       const std::string& terminal = "T1234567") {
    return {{0, type}, {2, processing}, {10, std::to_string(document)}, {40, terminal}};
}

// Takes the message by value and adds the entries of a money operation. Without a reference, entry
// 36 is absent rather than empty, so a comparison also proves that the driver sent none.
AuthLibMessage Money(AuthLibMessage message, const char* kopecks, const char* reference = nullptr) {
    message[3] = kopecks;
    message[48] = "643";
    if (reference) message[36] = reference;
    return message;
}

// Opening and closing a shift both use 0800, while payments and refunds use 0200 and cancellations
// 0400. The lookup throws on a request that has no type.
bool MovesMoney(const AuthLibMessage& request) {
    return request.at(0) != "0800";
}

class Centre : public OutsideSystem, public AuthLibLibrary {
public:
    explicit Centre(Driver& driver) : AuthLibLibrary(driver.PathAC()), driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}, {"CharLineLength", 24}});
        driver.SetProtocolSettings({{"TerminalID", "T1234567"}});
    }

    void Arrange(Behaviour behaviour) override {
        if (behaviour != Behaviour::IsAbsent && !Loaded()) Install();
        // The silent case waits out the whole timeout, so it gets 2 seconds in place of 30.
        driver_.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 2 : 30);
        // A payment that follows a close or a failure opens the shift first, and that goes well.
        Sent = 0;
        // The first entry answers the opening and the last the payment. With the shift already
        // open only one is left, and the reference below is taken after the removal so that it
        // stays valid.
        Exchanges = {AuthLibExchange{}, AuthLibExchange{}};
        if (shiftOpen_) Exchanges.pop_back();
        AuthLibExchange& exchange = Exchanges.back();
        switch (behaviour) {
            case Behaviour::Refuses: exchange.Answer = {{38, "116"}, {43, "НЕДОСТАТОЧНО СРЕДСТВ НА СЧЕТЕ"}}; break;
            // A number of polls that cannot be reached before the timeout.
            case Behaviour::StaysSilent: exchange.NotYet = INT_MAX; break;
            case Behaviour::CutsAnswerShort: exchange.NullAnswer = true; break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage:
                // Overwrites entries 1 to 127 with forty non-digit bytes each and leaves entry 0,
                // the message type, alone.
                for (int i = 1; i < 128; ++i) exchange.Answer[i] = std::string(40, '\xFE');
                break;
            default: break;
        }
    }

    int Pay() override {
        const int code = driver_.Authorize(0, 123.45);
        // After a failed payment the driver opens the shift again, so the shift counts as closed
        // here too.
        shiftOpen_ = code == 0;
        return code;
    }
    int MoneyRequests() const override { return std::ranges::count_if(Requests(), MovesMoney); }
    std::string Received() const override {
        std::string received;
        for (const AuthLibMessage& request : Requests()) {
            for (const auto& [field, value] : request) received += value + ' ';
            received += '\n';
        }
        return received;
    }

    void CheckApproved() override {
        // Document numbers begin at 3 with the opening, and the payment takes 4, which returns
        // below as TransID and as the receipt number on the slip.
        EXPECT_THAT(Requests(),
                    ElementsAre(Request("0800", "911000", 3), Money(Request("0200", "000000", 4), "12345")));
        // The expected folder is PathAC without its trailing backslash, the way Windows reports a
        // current folder.
        const AuthLibCall init{.Export = "InitAuthLibIso",
                               .Configuration = driver_.PathAC() + "AuthLibIso.cfg",
                               .Folder = driver_.PathAC().substr(0, driver_.PathAC().size() - 1)};
        EXPECT_EQ(Calls.at(0), init);
        // The library must find its own folder current during each call, not just at the
        // initialisation.
        for (const AuthLibCall& call : Calls) EXPECT_EQ(call.Folder, init.Folder) << call.Export;

        for (const auto& [name, value] : Driver::Settings{{"CardNumber", "************5678"},
                                                          {"TransDate", "05.03.2024"},
                                                          {"TransTime", "14:15:16"},
                                                          {"ReferenceNumber", "RRN000000777"},
                                                          {"AuthCode", "AB1234"},
                                                          {"ResponseCode", "000"},
                                                          {"TransType", "1"},
                                                          {"TransID", "4"},
                                                          {"TerminalID", "T1234567"},
                                                          {"AuthState", "0"}}) {
            EXPECT_EQ(driver_.GetText(name), value) << name;
        }
        EXPECT_THAT(driver_.Slip(),
                    ElementsAre("        МАГАЗИН         ", "05.03.24        14:15:16", "", "    ************5678    ",
                                "", "         ОПЛАТА         ", "", "CУММА:        123.45 руб", "",
                                "НОМЕР ТЕРМИНАЛА T1234567", "НОМЕР КВИТАНЦИИ:       4", "КОД АВТОРИЗАЦИИ:  AB1234",
                                "НОМЕР ССЫЛК RRN000000777", "", "        ОДОБРЕНО        ", "", "",
                                "__________________", "ПОДПИСЬ КЛИЕНТА", "        Спасибо         "));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "НЕДОСТАТОЧНО СРЕДСТВ НА СЧЕТЕ (116)");
        // The date line is left open, because this answer carries no date. The reason is broken at
        // 24 columns: its first three words take 23, and the next would not fit.
        EXPECT_THAT(driver_.Slip(),
                    ElementsAre("        МАГАЗИН         ", _, "", "", "  ***** ОТКАЗАНО *****  ", "",
                                "         ОПЛАТА         ", "НОМЕР ТЕРМИНАЛА T1234567", "", "НЕДОСТАТОЧНО СРЕДСТВ НА",
                                "СЧЕТЕ (116)", "", "        Спасибо         "));
    }

private:
    Driver& driver_;
    // Mirrors whether the driver holds an open shift, which decides how many exchanges the next
    // payment uses up.
    bool shiftOpen_ = false;
};

// The centre's refusal and an unreadable answer give -10000, a centre that stays silent -2003, and
// a library that is missing or hands back a null answer -2001.
const ProtocolData kData{
    .Protocol = kCitynet,
    .Connect = [](Driver& driver) { return std::make_unique<Centre>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::StaysSilent, -2003, 1, 2},
              {Behaviour::CutsAnswerShort, -2001},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"TerminalID", "T7654321"}},
    .FormCaption = "Параметры АС \"Ситинет\"",
    .CancelByLastAnswer = {{2}, {3}},
};

class Citynet : public Test {
protected:
    Citynet() {
        centre.Install();
        driver.Set({{"ResponseTimeout", 30}, {"CharLineLength", 34}});
        driver.SetProtocolSettings({{"TerminalID", "T1"}});
    }

    std::vector<AuthLibMessage> MoneyRequests() const {
        std::vector<AuthLibMessage> requests;
        // Leaves out the shift messages, so a test can list its payments without counting the
        // openings.
        std::ranges::copy_if(centre.Requests(), std::back_inserter(requests), MovesMoney);
        return requests;
    }

    Driver driver{kCitynet};
    // Built from the driver's PathAC, so it has to follow the driver.
    AuthLibLibrary centre{driver.PathAC()};
};

}  // namespace

JOIN_FAILURE_TABLE(Citynet, kData);
// The library is asked every 100 ms, and the host's handler may hold each of those pauses back by its own length.
JOIN_WAIT_TABLE(Citynet, (SlowAnswer{.Data = kData,
                                     .AnswerAfter =
                                         [](Driver&, OutsideSystem& centre, DWORD ms) {
                                             // One unanswered poll for each 100 ms of the wanted
                                             // delay, so 1500 ms makes 15. The last exchange is
                                             // the payment's, so a shift opening before it is not
                                             // slowed down.
                                             static_cast<Centre&>(centre).Exchanges.back().NotYet = ms / 100;
                                         },
                                     .MoreMs = 20 * HostTimer::kSlowBusyMs}));
JOIN_CALLS_DURING_WAITS(Citynet, kData);

TEST_F(Citynet, ShiftOpensBeforeTheFirstOperationAfterAClose) {
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    // Finds the shift open and sends its payment alone.
    EXPECT_EQ(driver.Authorize(0, 2), 0);
    // Entry 11 holds date and time as pairs of digits from the year down: 240306235958 is printed
    // as 06.03.24 and 23:59:58.
    centre.Exchanges = {{.Answer = {{38, "000"}, {11, "240306235958"}, {43, "СМЕНА ЗАКРЫТА"}}}};
    driver.Set("CharLineLength", 24);
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre("06.03.24        23:59:58", "", "     ЗАКРЫТИЕ СМЕНЫ     ", "", "НОМЕР ТЕРМИНАЛА:      T1",
                            "НОМЕР КВИТАНЦИИ:       6", "", "     СМЕНА ЗАКРЫТА      "));
    centre.Exchanges = {{}};
    EXPECT_EQ(driver.Authorize(0, 3), 0);
    // Document numbers rise with the requests, but after the close at 6 the next opening goes out
    // as 8, so 7 does not appear.
    EXPECT_THAT(centre.Requests(),
                ElementsAre(Request("0800", "911000", 3, "T1"), Money(Request("0200", "000000", 4, "T1"), "100"),
                            Money(Request("0200", "000000", 5, "T1"), "200"), Request("0800", "912000", 6, "T1"),
                            Request("0800", "911000", 8, "T1"), Money(Request("0200", "000000", 9, "T1"), "300")));
}

// The terminal comes from the settings, whichever step refuses a preparation, and the shift's close goes with it.
TEST_F(Citynet, ARefusedPreparationLeavesTheTerminalOfTheShiftClose) {
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    driver.Set("ReportType", 0);
    // The report is under way from here to EndReport, which is why the preparation between them is
    // refused with -10.
    ASSERT_EQ(driver.Call("BeginReport"), 0);
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -10);
    EXPECT_EQ(driver.GetText("TerminalID"), "T1");
    centre.Exchanges = {{.Answer = {{38, "000"}}}};
    EXPECT_EQ(driver.Call("EndReport"), 0);
    EXPECT_EQ(centre.Requests().back().at(0), "0800");
    EXPECT_EQ(centre.Requests().back().at(40), "T1");
}

TEST_F(Citynet, FailedOpeningIsSilentAndLeavesTheOperationsFieldsAlone) {
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    ASSERT_EQ(driver.Report(0), 0);
    // The opening's send fails and the payment goes on; the opening's answer would carry another card and code.
    centre.Exchanges = {{.InitResult = 9, .SendResult = 5}, {}};
    // Starts the script from its first exchange again, so the failing one meets the opening and
    // the second the payment.
    centre.Sent = 0;
    // Preparation and sending are called apart here, so that the fields can be looked at between
    // them.
    driver.Set("OperationType", 0);
    driver.Set("Sum", 1.0);
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    // Nor does the operation before.
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "");
    EXPECT_EQ(driver.GetText("AuthCode"), "");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);

    // An opening that the centre refuses is not checked either.
    ASSERT_EQ(driver.Report(0), 0);
    centre.Exchanges = {{.Answer = {{38, "999"}, {1, "5555"}, {21, "051"}}}, {}};
    centre.Sent = 0;
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    // The card is the one from the payment's answer, not the 5555 of the opening's.
    EXPECT_EQ(driver.GetText("CardNumber"), "************5678");
}

TEST_F(Citynet, OperationsAndTheirFields) {
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    driver.Set("OperationType", 1);
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_TRUE(driver.GetBool("NeedReferenceNumber"));
    EXPECT_EQ(driver.GetInt("TransType"), 4);
    // The sum checks the conversion to kopecks: in binary floating point 19.99 times 100 falls
    // just under 1999, and cutting it instead of rounding would send 1998. The reference is asked
    // for and set, yet the refund's expected request has no entry 36.
    driver.Set({{"Sum", 19.99}, {"ReferenceNumber", "OWN"}});
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);

    // A cancellation asks for no reference, and goes by the one that the host gives back, never by an earlier answer's.
    for (const int operation : {2, 3}) {
        // The sum is not set again: the 19.99 of the refund stays for both cancellations.
        driver.Set({{"OperationType", operation}, {"ReferenceNumber", "RRN000000777"}});
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));
        // TransType has a numbering of its own: payment 1, cancelled payment 2, refund 4,
        // cancelled refund 5. The journal and the totals go by these numbers.
        EXPECT_EQ(driver.GetInt("TransType"), operation == 2 ? 2 : 5);
        EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    }
    // The type tells a cancellation, 0400, from the original operation, 0200, and the processing
    // code tells a payment, 000000, from a refund, 200000.
    EXPECT_THAT(MoneyRequests(), ElementsAre(Money(Request("0200", "000000", 4, "T1"), "100"),
                                             Money(Request("0200", "200000", 5, "T1"), "1999"),
                                             Money(Request("0400", "000000", 6, "T1"), "1999", "RRN000000777"),
                                             Money(Request("0400", "200000", 7, "T1"), "1999", "RRN000000777")));
}

TEST_F(Citynet, LibraryFailures) {
    // The initialisation may return 1 but not 2. For the wait the answer counts as well as the
    // code: -4 passes when an answer came and fails without one, and 0 without an answer is a
    // failure too.
    const std::tuple<AuthLibExchange, int, std::string> cases[] = {
        {{.InitResult = 2}, -2001, "ошибка выполнения операции \"InitAuthLibIso\": 2"},
        {{.InitResult = 1}, 0, ""},
        {{.SendResult = 7}, -2001, "ошибка выполнения операции \"SendReqIso\": 7"},
        {{.WaitResult = 3}, -2001, "ошибка выполнения операции \"WaitResponse\": 3"},
        {{.NullAnswer = true}, -2001, "ошибка выполнения операции \"WaitResponse\": 0"},
        {{.WaitResult = -4, .NullAnswer = true}, -2001, "ошибка выполнения операции \"WaitResponse\": -4"},
        {{.WaitResult = -4}, 0, ""},
    };
    // Opens the shift first, so the first row meets the payment itself.
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    for (const auto& [exchange, code, description] : cases) {
        SCOPED_TRACE(description);
        centre.Exchanges = {exchange};
        EXPECT_EQ(driver.Authorize(0, 1), code);
        if (code != 0) {
            EXPECT_EQ(driver.Description(), description);
        }
    }
}

TEST_F(Citynet, AHostsTimerMeetsARunningOperationWhileTheCentreIsAsked) {
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    std::vector<int> codes;
    // Fires while the driver waits for the centre, so these calls enter it again in the middle of
    // an operation. The list of codes is declared earlier and therefore outlives the timer.
    const HostTimer timer(50, [&] {
        for (const char* method : {"OnLineAuthorization", "PrepareOnLineAuthorization", "BeginReport"}) {
            codes.push_back(driver.Call(method));
        }
    });
    // A sale, and the close of the shift, each asked about ten times before they are answered.
    centre.Exchanges = {{.NotYet = 10}, {.NotYet = 10, .Answer = {{38, "000"}, {43, "СМЕНА ЗАКРЫТА"}}}};
    EXPECT_EQ(driver.Authorize(0, 2), 0);
    // Marks where the sale's ticks end, so the close has to add some of its own.
    const size_t duringTheSale = codes.size();
    EXPECT_EQ(driver.Report(0), 0);
    // One tick gives three codes, one for each method.
    EXPECT_GE(duringTheSale, 3u);
    EXPECT_GT(codes.size(), duringTheSale);
    EXPECT_THAT(codes, Each(-10));
    // The calls turned away must leave no trace at the centre: there is one request for each of
    // the two sales.
    EXPECT_THAT(MoneyRequests(), ElementsAre(Money(Request("0200", "000000", 4, "T1"), "100"),
                                             Money(Request("0200", "000000", 5, "T1"), "200")));
}

TEST_F(Citynet, TheHostsTimersKeepTheHostsOwnFolderWhileTheCentreIsAsked) {
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    // The current folder belongs to the whole process, so a host's handler sees whatever folder
    // the driver has left set while it waits.
    const auto current = [] {
        char folder[MAX_PATH] = "";
        GetCurrentDirectoryA(sizeof folder, folder);
        return std::string(folder);
    };
    const std::string own = current();
    std::vector<std::string> folders;
    const HostTimer timer(50, [&] { folders.push_back(current()); });
    // Drops the calls of the first sale, so that the checks below cover this one only.
    centre.Calls.clear();
    // Ten polls bring nothing and the eleventh the answer, which at 100 ms each gives the 50 ms
    // timer about a second to fire.
    centre.Exchanges = {{.NotYet = 10}};
    EXPECT_EQ(driver.Authorize(0, 2), 0);
    EXPECT_THAT(folders, AllOf(SizeIs(Ge(3u)), Each(own)));
    // Each of the library's own calls, every poll among them, still finds its folder current.
    EXPECT_GT(centre.Count("WaitResponseIso"), 10);
    const std::string libraryFolder = driver.PathAC().substr(0, driver.PathAC().size() - 1);
    for (const AuthLibCall& call : centre.Calls) EXPECT_EQ(call.Folder, libraryFolder) << call.Export;
    // The host's folder has to be back after the operation as well as during its pauses.
    EXPECT_EQ(current(), own);
}

TEST_F(Citynet, SilentCentreTimesOut) {
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    driver.Set("ResponseTimeout", 1);
    centre.Exchanges = {{.NotYet = INT_MAX}};
    const DWORD start = GetTickCount();
    EXPECT_EQ(driver.Authorize(0, 1), -2003);
    EXPECT_EQ(driver.Description(), "Превышен таймаут ожидания ответа от АС");
    // Unsigned subtraction stays right even if the tick counter wraps between the two readings.
    EXPECT_GE(GetTickCount() - start, 1000u);
    EXPECT_THAT(driver.Log(), HasSubstr("CityNetDll.WaitResponseIso(1) = 6"));
}

TEST_F(Citynet, AnswerFields) {
    // Whichever of date and time does not convert is the present one, and the approval stands.
    const std::tuple<std::string, std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"", std::nullopt, std::nullopt},           {"2403051415", "05.03.2024", std::nullopt},
        {"249905141516", std::nullopt, "14:15:16"}, {"240305251516", "05.03.2024", std::nullopt},
        {"24O305141516", std::nullopt, "14:15:16"},
    };
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    // Date and time are converted apart from each other. Month 99 or a letter in the date loses
    // the date and keeps the time; hour 25 or a missing last pair of digits loses the time and
    // keeps the date.
    for (const auto& [digits, date, time] : cases) {
        SCOPED_TRACE(digits);
        centre.Exchanges = {{.Answer = {{38, "000"}, {11, digits}}}};
        // Taken before the payment, so that a run across midnight still matches one of the two
        // dates.
        const TDateTime before = Now();
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        // This answer has no authorisation code, and the property must come back empty instead of
        // keeping the one from the payment before.
        EXPECT_EQ(driver.GetText("AuthCode"), "");
        const std::string today = DateToStr(Now());
        EXPECT_THAT(driver.GetText("TransDate"), AnyOf(date.value_or(today), date.value_or(DateToStr(before))));
        if (time) {
            EXPECT_EQ(driver.GetText("TransTime"), *time);
        } else {
            // The present time cannot be named exactly, so the check only rules out the time that
            // the answers carry.
            EXPECT_NE(driver.GetText("TransTime"), "14:15:16");
        }
    }
}

TEST_F(Citynet, SlipEndings) {
    // Empty header and footer leave the PIN or signature lines as the last ones on the slip.
    driver.Set({{"CharLineLength", 24}, {"SlipHeader", ""}, {"SlipFooter", ""}});
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    const auto ending = [&](size_t lines) {
        const std::vector<std::string> slip = driver.Slip();
        // A slip shorter than asked for is returned whole, so the comparison fails without reading
        // before its start.
        return std::vector<std::string>(slip.end() - std::min(lines, slip.size()), slip.end());
    };
    const std::string line(18, '_');
    const std::tuple<int, const char*, std::vector<std::string>> cases[] = {
        {0, "021", {"", "", "       ВВЕДЕН ПИН       "}},
        {1, "022", {"", "", line, "ПОДПИСЬ КЛИЕНТА", "", "", line, "ПОДПИСЬ КАССИРА"}},
        {2, "059", {"", "", "       ВВЕДЕН ПИН       "}},
        {3, "", {"", "", line, "ПОДПИСЬ КАССИРА"}},
    };
    // Entry 21 decides between the PIN line and signatures, and the operation decides who signs:
    // both client and cashier for a refund, the cashier alone for a cancelled refund.
    for (const auto& [operation, entry, lines] : cases) {
        SCOPED_TRACE(operation);
        centre.Exchanges = {{}};
        // An empty code leaves the default answer's own entry untouched.
        if (*entry) centre.Exchanges[0].Answer[21] = entry;
        EXPECT_EQ(driver.Authorize(operation, 1), 0);
        EXPECT_EQ(ending(lines.size()), lines);
    }

    // A refusal has no room for a signature, and a narrow slip the short refusal line.
    centre.Exchanges = {{.Answer = {{38, "05"}, {21, "051"}}}};
    // The long refusal line is 34 characters wide, so 33 columns get the short one and 34, set
    // further down, the long one.
    driver.Set("CharLineLength", 33);
    driver.Operator.Expect("Ошибка АС (05)").Press("ОК");
    EXPECT_EQ(driver.Authorize(1, 1), -10000);
    EXPECT_THAT(driver.Slip(), Contains("      ***** ОТКАЗАНО *****       "));
    // This answer brings no text: the slip shows just the code in brackets, while the operator's
    // box puts a general text before it.
    EXPECT_THAT(ending(6), ElementsAre("НОМЕР ТЕРМИНАЛА:               T1", "", " (05)", "", "",
                                       "           ВВЕДЕН ПИН            "));
    driver.Set("CharLineLength", 34);
    driver.Operator.Expect("Ошибка АС (05)").Press("ОК");
    EXPECT_EQ(driver.Authorize(1, 1), -10000);
    EXPECT_THAT(driver.Slip(), Contains("***** В АВТОРИЗАЦИИ ОТКАЗАНО *****"));
}

TEST_F(Citynet, RefusedCloseHasNoSlip) {
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    centre.Exchanges = {{.Answer = {{38, "051"}}}};
    driver.Operator.Expect("Ошибка АС (051)").Press("ОК");
    EXPECT_EQ(driver.Report(0), -10000);
    EXPECT_THAT(driver.Slip(), IsEmpty());
    // The shift counts as closed all the same.
    centre.Exchanges = {{}};
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    // Opening, payment and close, then a second opening and payment.
    EXPECT_EQ(centre.Requests().size(), 5u);
}

TEST_F(Citynet, LibraryIsLoadedWholeOnceAndStoppedBeforeItIsUnloaded) {
    // A library that cannot be loaded whole is let go again with none of its functions called, and
    // the next attempt fails in the same way.
    centre.Install(AuthLibLibrary::Incomplete);
    EXPECT_EQ(driver.Authorize(0, 1), -2001);
    EXPECT_THAT(driver.Description(), StartsWith("Ошибка работы с внешней библиотекой ("));
    EXPECT_EQ(driver.Authorize(0, 1), -2001);
    EXPECT_FALSE(centre.Loaded());
    EXPECT_THAT(centre.Calls, IsEmpty());

    centre.Install();
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    // One initialisation for each request: the opening and the two payments. The matching release
    // is not paired with them; it comes once, when the protocol is left.
    EXPECT_EQ(centre.Count("InitAuthLibIso"), 3);
    EXPECT_EQ(centre.Count("DeInitAuthLibIso"), 0);
    driver.Set("Protocol", 0);
    EXPECT_FALSE(centre.Loaded());
    EXPECT_EQ(centre.Count("DeInitAuthLibIso"), 1);
    EXPECT_EQ(centre.Count("GetExtCodeAuthLibIso"), 0);
}

TEST_F(Citynet, JournalAndTotalsGoByTransactionType) {
    driver.Set({{"RepTerminalID", "T1"},
                {"RepTransDate", "05.03.2024"},
                {"RepTransTime", "9:05:01"},
                {"RepSlipNumber", 12},
                {"RepCardNumber", "****1234"},
                {"RepAuthCode", "A1"},
                {"RepOperationType", 0},
                {"CharLineLength", 26}});
    // The code defaults to 000, the one that the totals below count as approved.
    const auto record = [](int transType, double sum, const char* code = "000") {
        return Driver::Properties{{"RepTransType", transType}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    // RepOperationType is 0 for all three records, so the titles can only come from RepTransType:
    // 4 is a refund, 5 its cancellation, and 0 gets no title line.
    EXPECT_EQ(driver.Report(1, {record(4, 7.5), record(5, 1), record(0, 2)}), 0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Журнал карт. опер.    \r\n"
              "       Терминал: T1       \r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "ВОЗВРАТ           7.50 руб\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:            000\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "ОТМЕНА ВОЗВРАТА   1.00 руб\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:            000\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:            000\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n");

    // The payment of 5 carries 00 instead of 000 and drops out, as does the record of type 0. Four
    // records remain, and a cancellation works against its original: 100 - 30 - 10 + 1 = 61.
    EXPECT_EQ(driver.Report(
                  2, {record(1, 100), record(1, 5, "00"), record(4, 30), record(2, 10), record(5, 1), record(0, 1000)}),
              0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Итоги карт. опер.     \r\n"
              "       Терминал: T1       \r\n"
              "--------------------------\r\n"
              "ОПЛАТ:                 001\r\n"
              "                100.00 руб\r\n"
              "ВОЗВРАТОВ:             001\r\n"
              "                 30.00 руб\r\n"
              "ОТМЕН ОПЛАТ:           001\r\n"
              "                 10.00 руб\r\n"
              "ОТМЕН ВОЗВРАТОВ:       001\r\n"
              "                  1.00 руб\r\n"
              "ИТОГО:                 004\r\n"
              "                 61.00 руб\r\n");
    // Both reports come from the host's records without a call to the library.
    EXPECT_THAT(centre.Calls, IsEmpty());
}

TEST_F(Citynet, AFailedOpeningOrCloseLeavesNothingPrepared) {
    // The opening's answer goes unchecked, but a library that fails it fails the preparation.
    centre.Exchanges = {{.WaitResult = 3}};
    EXPECT_EQ(driver.Authorize(0, 1), -2001);
    EXPECT_EQ(driver.GetInt("AuthState"), 0);
    // Sending gives -2005 when nothing is prepared, so the failed opening has left no operation
    // that could still go out.
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);

    centre.Exchanges = {{}};
    ASSERT_EQ(driver.Authorize(0, 1), 0);
    // The two ways in which a close fails: the centre refuses it, which shows the operator a box,
    // or the library fails, where no box is expected.
    const std::pair<AuthLibExchange, const char*> closes[] = {{{.Answer = {{38, "051"}}}, "Ошибка АС (051)"},
                                                              {{.WaitResult = 3}, nullptr}};
    for (const auto& [exchange, box] : closes) {
        centre.Exchanges = {exchange};
        if (box) driver.Operator.Expect(box).Press("ОК");
        EXPECT_NE(driver.Report(0), 0);
        EXPECT_EQ(driver.GetInt("AuthState"), 0);
        // The payment before was prepared and sent; its state must not serve for another one after
        // the failed close.
        EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
    }
    // Only the payment that succeeded reached the centre; the sending attempts after the failures
    // added nothing.
    EXPECT_EQ(MoneyRequests().size(), 1u);
}
