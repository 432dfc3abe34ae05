/*
 * Tests the driver's protocol 11 against a substitute for the bank's card library, which records
 * the commands it receives and answers from scripted fields. An operation runs from BEGIN through
 * its parameters and one command such as PURCHASE, with CONTINUE for further passes, to COMPLETE,
 * which is expected after refusals too. Bank plugs the library into the shared failure table,
 * while the BankSPb fixture installs it for the tests here. STARTUP comes once before the first
 * operation and SHUTDOWN when the protocol is left.
 */
#include "tests/standins/CardAuthLibrary.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kBankSPb = 11;

const std::string kCardTrack = "CARDTRACK2=;" + kTestTrack + '?';

// The table's driver and the fixture's need the same header and footer, since slips are compared
// line by line.
void Prepare(Driver& driver) {
    driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
}

// Is the library's substitute and the table's view of it at once, so the checks read the script
// and the log as their own members.
class Bank : public OutsideSystem, public CardAuthLibrary {
public:
    explicit Bank(Driver& driver) : CardAuthLibrary(driver.PathAC()), driver_(driver) { Prepare(driver); }

    void Arrange(Behaviour behaviour) override {
        // The absent case relies on nothing having been installed before; a library already in use
        // is left in place.
        if (behaviour != Behaviour::IsAbsent && !Loaded()) Install();
        // Puts the script back to its defaults but keeps the log, so the single STARTUP stays
        // visible. It has to come before the assignments below, which it would otherwise undo.
        static_cast<CardAuthScript&>(*this) = {.Calls = std::move(Calls)};
        if (behaviour == Behaviour::Refuses) {
            Outcome = "NOK";
            Params["MESSAGE"] = "МАЛО СРЕДСТВ";
            // A refusal brings no slip of its own: what the pass before gave is printed.
            Passes = {{"ОТКАЗ"}, {"НЕ ПЕЧАТАЕТСЯ"}};
        }
        NoResult = behaviour == Behaviour::CutsAnswerShort;
        if (behaviour == Behaviour::AnswersGarbage) ResultFilling = '\xFE';
    }

    int Pay() override { return driver_.Sale(123.45, kTestTrack); }
    int MoneyRequests() const override { return Operations(); }
    std::string Received() const override { return Joined(Calls); }

    void CheckApproved() override {
        // 123.45 roubles go out as 12345 kopecks. The list is exact, so a repeated PURCHASE would
        // fail here.
        EXPECT_THAT(Calls, ElementsAre("STARTUP", "BEGIN", "PRINTERSIZE=20", "AMOUNT1=12345", kCardTrack, "PURCHASE",
                                       "COMPLETE"));
        const std::pair<const char*, std::string> fields[] = {
            {"ResponseCode", "0"}, {"AuthCode", "A1B2C3"}, {"ReferenceNumber", "REF-42"}, {"MsgNumber", "42"},
            {"SlipNumber", "42"},  {"AuthState", "0"},     {"AuthorizationType", "2"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_THAT(driver_.Slip(),
                    ElementsAre("      МАГАЗИН       ", "BANK SPB", "ОДОБРЕНО", "      Спасибо       "));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "МАЛО СРЕДСТВ (NOK)");
        EXPECT_EQ(driver_.GetText("ResponseCode"), "NOK");
        EXPECT_THAT(driver_.Slip(), ElementsAre("      МАГАЗИН       ", "ОТКАЗ", "      Спасибо       "));
        EXPECT_EQ(Calls.back(), "COMPLETE");
    }

private:
    Driver& driver_;
};

// A library that is not there gives -2001; a refusal, a missing result and an unreadable one all
// give -10000.
const ProtocolData kData{
    .Protocol = kBankSPb,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -10000},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"TypeCardReader", "1"}},
    .FormCaption = "Параметры АС \"Банк Санкт-Петербург\"",
    // Given no track, the library reads the card itself.
    .WithoutCard = {{.Type = 1, .Code = 0, .Answer = Behaviour::Approves},
                    {.Type = 8, .Code = 0, .Answer = Behaviour::Approves}},
};

class BankSPb : public Test {
protected:
    BankSPb() {
        Prepare(driver);
        bank.Install();
    }

    // The calls of the last operation, from its BEGIN on.
    std::vector<std::string> LastCalls() const {
        // The search runs backwards to find the last BEGIN, and the log must hold one. The base of
        // a reverse iterator points one element further on, hence the step back in the next line:
        // in STARTUP, BEGIN, PURCHASE it points at PURCHASE.
        const auto begin = std::find(bank.Calls.rbegin(), bank.Calls.rend(), "BEGIN");
        return {begin.base() - 1, bank.Calls.end()};
    }

    // Comes before the library, whose constructor needs the driver's PathAC.
    Driver driver{kBankSPb};
    CardAuthLibrary bank{driver.PathAC()};
};

}  // namespace

JOIN_FAILURE_TABLE(BankSPb, kData);

TEST_F(BankSPb, Operations) {
    const auto track = Driver::Properties{{"DataTracks", ';' + kTestTrack + '?'}, {"ReferenceNumber", "REF-7"}};
    // The library keeps what it was given: a void reads back the reference that it was sent.
    const std::tuple<int, std::vector<std::string>, const char*> cases[] = {
        {1, {"BEGIN", "PRINTERSIZE=20", "AMOUNT1=150", kCardTrack, "MERCH_RETURN", "COMPLETE"}, "REF-42"},
        {2, {"BEGIN", "PRINTERSIZE=20", "TRANDATA=REF-7", "VOID", "COMPLETE"}, "REF-7"},
        {3, {"BEGIN", "PRINTERSIZE=20", "TRANDATA=REF-7", "VOID", "COMPLETE"}, "REF-7"},
        {8, {"BEGIN", "PRINTERSIZE=20", kCardTrack, "BALANCE", "COMPLETE"}, "REF-42"},
    };
    for (const auto& [operation, calls, reference] : cases) {
        SCOPED_TRACE(operation);
        // A void overwrites this with REF-7, so each row starts from the library's own reference
        // again.
        bank.Params["TRANDATA"] = "REF-42";
        driver.Set("OperationType", operation);
        // 1.5 becomes the 150 of AMOUNT1; the balance needs no sum.
        if (operation != 8) driver.Set("Sum", 1.5);
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        EXPECT_EQ(driver.GetBool("NeedSumm"), operation != 8);
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), operation == 2 || operation == 3);
        // Each operation is given both values, yet the voids send the reference and no track, and
        // the others the track and no reference.
        driver.Set(track);
        EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
        EXPECT_EQ(LastCalls(), calls);
        EXPECT_EQ(driver.GetText("ReferenceNumber"), reference);
    }
    // Type 4 is turned down as soon as it is set, before a preparation.
    EXPECT_EQ(driver.TrySet("OperationType", 4), -1020);
}

TEST_F(BankSPb, TrackIsCutAndTheTerminalsReaderGetsNone) {
    EXPECT_EQ(driver.Sale(1, kTestTrack + "0123456789"), 0);
    // At most 38 characters are kept between the start and end marks, which makes 40 with them.
    EXPECT_THAT(LastCalls(), Contains("CARDTRACK2=;" + (kTestTrack + "01").substr(0, 38) + '?'));
    for (const char* reader : {"1", "2"}) {
        driver.SetProtocolSettings({{"TypeCardReader", reader}});
        EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
        EXPECT_TRUE(driver.GetBool("NeedReaderEntryDataTracks"));
        // Sale still supplies a track, but it is not passed on: no CARDTRACK2 appears.
        EXPECT_THAT(LastCalls(), ElementsAre("BEGIN", "PRINTERSIZE=20", "AMOUNT1=100", "PURCHASE", "COMPLETE"));
    }
}

TEST_F(BankSPb, OnlyTheLastPassPrints) {
    bank.Passes = {{"ПЕРВЫЙ"}, {"ВТОРОЙ"}, {"ТРЕТИЙ", "И ПОСЛЕДНИЙ"}};
    // Not a number, so the slip number comes out as 0 while the sale stands.
    bank.Params["TRANNO"] = "x";
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    // Three passes take one PURCHASE and two CONTINUE commands.
    EXPECT_THAT(LastCalls(), ElementsAre("BEGIN", "PRINTERSIZE=20", "AMOUNT1=100", kCardTrack, "PURCHASE", "CONTINUE",
                                         "CONTINUE", "COMPLETE"));
    EXPECT_THAT(driver.Slip(), ElementsAre("      МАГАЗИН       ", "ТРЕТИЙ", "И ПОСЛЕДНИЙ", "      Спасибо       "));
    EXPECT_EQ(driver.GetText("SlipNumber"), "0");

    bank.Passes = {};
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    // Without text from the library not even the header and footer are printed.
    EXPECT_THAT(driver.Slip(), IsEmpty());
}

TEST_F(BankSPb, FailuresOfTheLibrary) {
    const struct {
        int Returns;
        std::string Outcome;
        const char* Description;
    } cases[] = {
        {1, "OK", "Операция не поддерживается (1)"},
        {5, "OK", "ОДОБРЕНО (5)"},
        {-2, "OK", "ОДОБРЕНО (4294967294)"},
        {0, "WHAT", "ОДОБРЕНО (WHAT)"},
    };
    // A return value other than 0 fails the sale even when the outcome is OK, and is shown in
    // brackets; with 0 the outcome is shown instead. The value is read as unsigned 32-bit, so -2
    // appears as 4294967294, which is 2^32 - 2. A return value of 1 replaces the library's message
    // with a fixed text.
    for (const auto& row : cases) {
        bank.Returns = row.Returns;
        bank.Outcome = row.Outcome;
        driver.Operator.Expect(row.Description).Press("OK");
        EXPECT_EQ(driver.Sale(1, kTestTrack), -10000);
        EXPECT_EQ(driver.Description(), row.Description);
        EXPECT_EQ(bank.Calls.back(), "COMPLETE");
    }
}

TEST_F(BankSPb, StartsOnceAndShutsDownWithTheProtocol) {
    bank.Startup = "NOK";
    EXPECT_EQ(driver.Sale(1, kTestTrack), -199);
    EXPECT_THAT(bank.Calls, ElementsAre("STARTUP"));
    // The next sale goes through without a second STARTUP, as the count of one below shows.
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_EQ(std::ranges::count(bank.Calls, "STARTUP"), 1);
    // A day close sends no printer size, and its slip has no header or footer.
    EXPECT_THAT(LastCalls(), ElementsAre("BEGIN", "CLOSEDAY", "COMPLETE"));
    EXPECT_THAT(driver.Slip(), ElementsAre("BANK SPB", "ОДОБРЕНО"));

    driver.Set("Protocol", 0);
    // SHUTDOWN has to be the last call, made before the library is unloaded.
    EXPECT_EQ(bank.Calls.back(), "SHUTDOWN");
    EXPECT_FALSE(bank.Loaded());
}

TEST_F(BankSPb, DayCloseRefused) {
    bank.Outcome = "NOK";
    bank.Params["MESSAGE"] = "НЕТ СВЯЗИ";
    driver.Operator.Expect("НЕТ СВЯЗИ (NOK)").Press("OK");
    EXPECT_EQ(driver.Report(0), -10000);
    EXPECT_EQ(driver.GetText("ResponseCode"), "NOK");
    driver.Set("PathAC", TestFolder() + "Missing");
    // A folder that does not exist gives a code of its own, apart from the -10000 of a refusal.
    EXPECT_EQ(driver.Report(0), -1002);
}

TEST_F(BankSPb, JournalAndTotalsGoByTransactionType) {
    driver.Set({{"RepTerminalID", "T1"},
                {"RepTransDate", "05.03.2024"},
                {"RepTransTime", "9:05:01"},
                {"RepSlipNumber", 12},
                {"RepCardNumber", "****1234"},
                {"RepAuthCode", "A1"},
                {"CharLineLength", 26}});
    const auto record = [](int transType, double sum, const char* code) {
        return Driver::Properties{{"RepTransType", transType}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    // Type 12 gets no title, so the entry goes from the date straight to the card. The hour is
    // padded to two digits and the slip number to five.
    EXPECT_EQ(driver.Report(1, {record(12, 0, "0")}), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre("    Журнал карт. опер.    ", "       Терминал: T1       ", "--------------------------",
                            "05.03.2024 09:05:01 №00012", "Карта:            ****1234", "Код ответа:              0",
                            "Код авт.:               A1", "--------------------------"));
    // The refused payment of 5 and the record of type 9 drop out. Type 0 counts as a payment and
    // type 4 as a return, which leaves two records and 10 - 3 = 7.
    EXPECT_EQ(driver.Report(2, {record(0, 10, "0"), record(4, 3, "0"), record(0, 5, "NOK"), record(9, 1, "0")}), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre("    Итоги карт. опер.     ", "       Терминал: T1       ", "--------------------------",
                            "ОПЛАТ:                 001", "                 10.00 руб", "ВОЗВРАТОВ:             001",
                            "                  3.00 руб", "ИТОГО:                 002", "                  7.00 руб"));
}

TEST_F(BankSPb, AnApprovalStandsWhenItsSlipBreaksOff) {
    // The number is how many lines come through before printing breaks off: at 0 the slip stays
    // empty, at 1 the first line is kept between header and footer.
    const std::pair<size_t, std::vector<std::string>> cases[] = {
        {0, {}},
        {1, {"      МАГАЗИН       ", "BANK SPB", "      Спасибо       "}},
    };
    for (const auto& [line, slip] : cases) {
        SCOPED_TRACE(line);
        bank.PrintFailsAt = line;
        EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
        EXPECT_EQ(driver.Slip(), slip);
        // The answer's fields are still read after the break; a later void needs this reference.
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "REF-42");
        EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
        EXPECT_EQ(driver.GetText("ResponseCode"), "0");
        EXPECT_EQ(LastCalls().back(), "COMPLETE");
    }
    EXPECT_THAT(driver.Log(), HasSubstr("Слип операции получен не полностью: ОДОБРЕНО (7)"));
}
