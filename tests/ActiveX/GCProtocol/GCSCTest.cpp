/*
 * Drives the driver's store card operations against a scripted netcash program and checks the
 * command line, the exchange files, the result code, the fields and the slip. Centre serves the
 * shared tables of failures and of calls during waits, while the StoreCards fixture serves the
 * tests written out here. An operation goes from settings and properties to a run in the PathAC
 * folder, and the files that the run leaves there become the driver's answer. The script has to be
 * set before the operation it is meant for.
 */
#include "ActiveX/GCProtocol/untGCMessages.h"
#include "tests/ActiveX/GCProtocol/Netcash.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kStoreCards = 12;

void ExpectFields(const Driver& driver, const Driver::Settings& fields) {
    for (const auto& [name, value] : fields) EXPECT_EQ(driver.GetText(name), value) << name;
}

// Prepaid cards alone, so that no kind is asked for.
const Driver::Settings kPrepaidOnly = {{"EnabledCards", "2"}};

class Centre : public OutsideSystem, public Netcash {
public:
    // Netcash works in the driver's own exchange folder, so both see the same files. With one kind
    // of card enabled, Pay meets no question that nobody would answer.
    explicit Centre(Driver& driver) : Netcash(driver.PathAC()), driver_(driver) {
        driver.SetProtocolSettings(kPrepaidOnly);
    }

    void Arrange(Behaviour behaviour) override {
        behaviour == Behaviour::IsAbsent ? Remove() : Install();
        // Silence has to run into the timeout, which gives the two seconds of its table row; the
        // other behaviours get ample time.
        driver_.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 2 : 30);
        switch (behaviour) {
            case Behaviour::Refuses: Script({.Status = Status("5,\x8e\xe2\xaa\xa0\xa7"), .Cheque = kDosCheque}); break;
            case Behaviour::StaysSilent: Script({.Hangs = true}); break;
            // The cheque comes without a status, and without a status there is no result: the
            // table expects -2000, not a refusal.
            case Behaviour::CutsAnswerShort: Script({.Cheque = kDosCheque}); break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            // A status is there, but no approval can be read from it, so it ends as a refusal,
            // -10000.
            case Behaviour::AnswersGarbage: Script({.Status = "\xFE\xFE\r\n" + std::string(300, ',')}); break;
            default: Script({.Status = Status(kDosApproved), .Cheque = kDosCheque});
        }
    }

    int Pay() override { return driver_.Sale(1234.56, kTestTrack); }
    int MoneyRequests() const override { return Runs(); }
    std::string Received() const override { return AllArguments(); }

    void CheckApproved() override {
        // 753 is the mode for paying with a prepaid card, and it returns as TransType. -i1
        // precedes a card taken from its track; the bonus payment below shows -i2 for a barcode.
        EXPECT_THAT(Arguments(), ElementsAre("netcash.cfg", "1234.56", "-m", "753", "-i1", kTestTrack));
        // The status line ends with 12,3456,1.50,2.25: the first two are joined into the AuthCode
        // 123456, the last two become Discount and Bonus.
        ExpectFields(driver_, {{"TransType", "753"},
                               {"ResponseCode", "0"},
                               {"AuthCode", "123456"},
                               {"SlipNumber", "77"},
                               {"CardType", "GCSC"},
                               {"Discount", "1,5"},
                               {"Bonus", "2,25"},
                               {"AuthState", "0"}});
        EXPECT_THAT(driver_.Slip(), ElementsAre("ЧЕК ОПЛАТА", "************5678", ""));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "5,Отказ (5)");
        EXPECT_THAT(driver_.Slip(), ElementsAre("ЧЕК ОПЛАТА", "************5678", ""));
    }

    void RemoveLeftovers() override { Clear(); }

private:
    Driver& driver_;
};

// Pairs what the program does with the code that the driver has to return: -10000 for a refusal,
// -2001 for a missing program, -2003 for a timeout, -2000 for an answer without a status.
const ProtocolData kData{
    .Protocol = kStoreCards,
    .Connect = [](Driver& driver) { return std::make_unique<Centre>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -2001, 0},
              {.Does = Behaviour::StaysSilent, .Code = -2003, .Seconds = 2},
              {Behaviour::CutsAnswerShort, -2000},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"TypeCardReader", "1"},
                        {"WareCode", "W1"},
                        {"NeedReplaceWareCode", "-1"},
                        {"SpecialWareCode", "S1"},
                        {"EnabledCards", "2"},
                        {"AddParam", "-x 1"}},
    .FormCaption = "Параметры АС \"Золотая корона: Магазинные карты\"",
    // Each of the prepaid card's operations goes with the card that the host read for it, or with none; the centre
    // then refuses.
    .WithoutCard = {{.Type = 0, .Code = -10000, .Answer = Behaviour::Refuses},
                    {.Type = 5, .Code = -10000, .Answer = Behaviour::Refuses},
                    {.Type = 7, .Code = -10000, .Answer = Behaviour::Refuses},
                    {.Type = 8, .Code = -10000, .Answer = Behaviour::Refuses}},
};

// Starts with an installed program that approves, so a test scripts an answer where it needs
// another. A test that wants no question about the kind of card has to narrow EnabledCards itself.
class StoreCards : public Test {
protected:
    StoreCards() {
        netcash.Install();
        netcash.Script({.Status = Netcash::Status(kDosApproved), .Cheque = kDosCheque});
    }

    // Stays above netcash, which takes its folder from the driver while being constructed.
    Driver driver{kStoreCards};
    Netcash netcash{driver.PathAC()};
};

}  // namespace

JOIN_FAILURE_TABLE(StoreCards, kData);
JOIN_CALLS_DURING_WAITS(StoreCards, kData);

TEST_F(StoreCards, KindOfCardIsAskedForWhereThereIsAChoice) {
    driver.Operator.Expect("Выберите тип карты").Pick("Подарочная фиксированного номинала");
    // Preparation and authorization are called apart, because the chosen kind settles in between
    // what the till still has to supply: here a card track but no sum, which then goes out as "0".
    driver.Set("OperationType", 8);
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_FALSE(driver.GetBool("NeedSumm"));
    EXPECT_TRUE(driver.GetBool("NeedReaderEntryDataTracks"));
    driver.Set("DataTrack2", "7000123=1");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_THAT(netcash.Arguments(), ElementsAre("netcash.cfg", "0", "-m", "777", "-i1", "7000123=1"));

    driver.Operator.Expect("Выберите тип карты").Close();
    EXPECT_EQ(driver.Authorize(8, 1), -5);
    // One enabled kind brings no question, but it limits the operations: 0 is turned down with
    // -1020, while 4 goes through.
    driver.SetProtocolSettings({{"EnabledCards", "1"}});
    EXPECT_EQ(driver.Authorize(0, 1), -1020);
    // The 12.3 does not reach the program: for this operation the argument is a plain "1".
    EXPECT_EQ(driver.Authorize(4, 12.3, {{"DataTrack2", "7000123=1"}}), 0);
    EXPECT_THAT(netcash.Arguments(), ElementsAre("netcash.cfg", "1", "-m", "741", "-i1", "7000123=1"));
    EXPECT_EQ(driver.TrySet("OperationType", 9), -1020);
    EXPECT_EQ(netcash.Runs(), 2);
}

TEST_F(StoreCards, BonusCardEntryThenBonusPaymentWithItsReceipt) {
    driver.SetProtocolSettings({{"NeedReplaceWareCode", "-1"}, {"SpecialWareCode", "S"}});
    driver.Operator.Expect("Выберите тип карты").Pick("Бонусная со штрихкодом");
    // Operation 11 records the card and makes a reference for it without running the program. The
    // payment below hands both back, and the "@" of a barcode card turns into the option -i2.
    EXPECT_EQ(driver.Authorize(11, 1, {{"Barcode", "2900001234567"}}), 0);
    EXPECT_EQ(driver.GetText("BonusCard"), "@2900001234567");
    const std::string guid = driver.GetText("ReferenceNumber");
    EXPECT_EQ(guid.size(), 32u);
    EXPECT_EQ(guid.find_first_not_of("0123456789ABCDEF"), std::string::npos) << guid;
    EXPECT_EQ(netcash.Runs(), 0);

    EXPECT_EQ(driver.Authorize(13, 150.5,
                               {{"BonusCard", "@2900001234567"},
                                {"ReferenceNumber", guid},
                                {"ECRReceiptNumber", 15},
                                {"WaresData", "A1;100,5;1;X;2\r\nB2;50;0;Y;1,5"}}),
              0);
    EXPECT_THAT(netcash.Arguments(),
                ElementsAre("netcash.cfg", "150.50", "-m", "783", "-i2", "2900001234567", "-guid", guid, "-cid", "15"));
    EXPECT_EQ(netcash.Seen("c2pcnet.ini"), "[PARAMETERS]\r\nCHECK_FILE = " + driver.PathAC() +
                                               "cheque.txt\r\nPAYMENTS_FILE = " + driver.PathAC() + "payments.txt\r\n");
    // The third field of a ware decides on the replacement: A1 has 1 and goes out as S, B2 has 0
    // and keeps its code. Sums go in hundredths, 100,5 as 10050, and are not multiplied by the
    // quantity, here 2.
    EXPECT_EQ(netcash.Seen("cheque.txt"), "S;X;2.00;10050\r\nB2;Y;1.50;5000\r\n");
    EXPECT_EQ(netcash.Seen("payments.txt"), "P;15050");
}

TEST_F(StoreCards, BonusAccrualHandsOverItsPaymentsByKind) {
    // The kinds go out in an order of their own and in hundredths: -1;100 becomes C;10000, 5;50,5
    // becomes Z;5050 and 7;1 becomes I;100. Kind 12 is split by its third field: with 783, the
    // mode of a bonus payment, 10 goes to N; without it, 3 goes to G. Kinds 101 and -3 share O, 2
    // + 4 giving 600. The zero sums add nothing.
    const char* payments = "-1;100\r\n5;50,5\r\n12;10;783\r\n12;3\r\n7;1\r\n101;2\r\n-3;4\r\n12;0;783\r\n5;0";
    const Driver::Properties card{{"BonusCard", "#7000123"}, {"ReferenceNumber", "E1"}};
    EXPECT_EQ(driver.Authorize(14, 10, {card[0], card[1], {"PaymentsData", payments}}), 0);
    EXPECT_THAT(netcash.Arguments(),
                ElementsAre("netcash.cfg", "10.00", "-m", "784", "-i1", "7000123", "-guid", "E1", "-cid", "0"));
    EXPECT_EQ(netcash.Seen("c2pcnet.ini"), "[PARAMETERS]\r\nPAYMENTS_FILE = " + driver.PathAC() + "payments.txt\r\n");
    EXPECT_EQ(netcash.Seen("cheque.txt"), std::nullopt);
    EXPECT_EQ(netcash.Seen("payments.txt"), "N;1000\r\nC;10000\r\nI;100\r\nZ;5050\r\nG;300\r\nO;600\r\n");

    // A sum that is no number stops the operation before the program starts, and so does a missing reference of the
    // card's entry, for points paid too.
    EXPECT_NE(driver.Authorize(14, 10, {card[0], card[1], {"PaymentsData", "5;x"}}), 0);
    EXPECT_EQ(driver.Authorize(14, 10, {card[0], {"PaymentsData", payments}}), -1012);
    EXPECT_EQ(driver.Authorize(13, 10, {card[0], {"WaresData", "A1;100;1;X;1"}}), -1012);
    EXPECT_EQ(netcash.Runs(), 1);
    // Still prepared, for the reference to be written.
    driver.Set("ReferenceNumber", "E1");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_THAT(netcash.Arguments(), Contains("-guid"));
}

TEST_F(StoreCards, BonusCardBalanceComesInSumWithoutASlip) {
    // The balance is in hundredths, so 12345 becomes 123.45 and replaces the 1 passed as the sum.
    // A cheque is scripted too, to show that it stays off the slip.
    netcash.Script({.Status = Netcash::Status(kDosApproved),
                    .Cheque = kDosCheque,
                    .Balance = "[CONTEINER_31]\r\nAVAILABLE_BALANCE=12345\r\n"});
    EXPECT_EQ(driver.Authorize(12, 1, {{"BonusCard", "#7000123"}}), 0);
    EXPECT_THAT(netcash.Arguments(), ElementsAre("netcash.cfg", "0", "-m", "787", "-i1", "7000123"));
    EXPECT_DOUBLE_EQ(driver.GetFloat("Sum"), 123.45);
    EXPECT_THAT(driver.Slip(), IsEmpty());

    // The balance of an earlier run is not this one's.
    netcash.Script({.Status = Netcash::Status(kDosApproved)});
    // With no balance file the operation still succeeds, and Sum becomes 0 instead of keeping
    // 123.45 or the 1 passed in.
    EXPECT_EQ(driver.Authorize(12, 1, {{"BonusCard", "#7000123"}}), 0);
    EXPECT_DOUBLE_EQ(driver.GetFloat("Sum"), 0);
}

TEST(GCBalance, ReadAsWindowsReadsTheFile) {
    // Letter case, spaces around names and values, and quotes around a value do not matter. A key
    // counts inside its own section, and a value that is missing or not wholly a number, such as
    // 12a, gives 0.
    const std::pair<const char*, int> cases[] = {
        {"[CONTEINER_31]\r\nAVAILABLE_BALANCE=12345\r\n", 12345},
        {" [ conteiner_31 ] \n available_balance = \"-7\" ", -7},
        {"[CONTEINER_30]\r\nAVAILABLE_BALANCE=1\r\n[CONTEINER_31]\r\nOTHER=2\r\nAVAILABLE_BALANCE=3\r\n", 3},
        // Only the first section of the name counts.
        {"[CONTEINER_31]\r\nOTHER=2\r\n[CONTEINER_31]\r\nAVAILABLE_BALANCE=3\r\n", 0},
        {"AVAILABLE_BALANCE=5\r\n[CONTEINER_31]\r\n", 0},
        {"[CONTEINER_31]\r\nAVAILABLE_BALANCE=12a\r\n", 0},
        {"", 0},
    };
    for (const auto& [text, balance] : cases) EXPECT_EQ(ParseGCBalance(text), balance) << text;
}

// Read through Windows, a balance that someone held open was 0, and the operation a success.
TEST_F(StoreCards, ABalanceHeldOpenIsReadOnceLetGoAndFailsAsAFileErrorWhenItStaysHeld) {
    // Timeout in seconds, time held in milliseconds, expected code. 2.5 seconds fit into 30, while
    // 9 outlast 3. The failing case has to stay last, because the description checked after the
    // loop is its own.
    const std::tuple<int, int, int> cases[] = {{30, 2500, 0}, {3, 9000, -2000}};
    for (const auto& [timeout, heldMs, code] : cases) {
        SCOPED_TRACE(heldMs);
        driver.Set("ResponseTimeout", timeout);
        netcash.Script({.Status = Netcash::Status(kDosApproved),
                        .Cheque = kDosCheque,
                        .Balance = "[CONTEINER_31]\r\nAVAILABLE_BALANCE=12345\r\n",
                        .HeldMs = heldMs,
                        .Held = "pcnet2c.ini"});
        EXPECT_EQ(driver.Authorize(12, 1, {{"BonusCard", "#7000123"}}), code);
        if (code == 0) {
            EXPECT_DOUBLE_EQ(driver.GetFloat("Sum"), 123.45);
        }
        EXPECT_EQ(FileExists(driver.PathAC() + "pcnet2c.ini"), code != 0);
        netcash.WaitForEnd();
    }
    EXPECT_THAT(driver.Description(), StartsWith("Файловая ошибка ("));
}

// Only the bonus card's balance reads it: a payment neither waits for a balance file that someone holds nor fails.
TEST_F(StoreCards, APaymentIsNotHeldUpByABalanceFileHeldOpen) {
    driver.SetProtocolSettings(kPrepaidOnly);
    // The file is held for 9 seconds against a timeout of 3, so a payment that waited for it could
    // not return 0.
    driver.Set("ResponseTimeout", 3);
    netcash.Script({.Status = Netcash::Status(kDosApproved),
                    .Cheque = kDosCheque,
                    .Balance = "[CONTEINER_31]\r\nAVAILABLE_BALANCE=12345\r\n",
                    .HeldMs = 9000,
                    .Held = "pcnet2c.ini"});
    EXPECT_EQ(driver.Authorize(0, 1, {{"DataTrack2", "7000123=1"}}), 0);
    EXPECT_THAT(netcash.Arguments(), ElementsAre("netcash.cfg", "1.00", "-m", "753", "-i1", "7000123=1"));
    netcash.WaitForEnd();
}

// A status file left from an earlier run is not this one's answer: the preparation files it apart, once.
TEST_F(StoreCards, AnswerIsOnlyWhatThisRunLeft) {
    // The first try answers -2002 and moves the file to the archive under a late- name, which
    // leaves the folder free for the second.
    WriteStrToFile(driver.PathAC() + "status.txt", kDosApproved + "\r\n");
    driver.SetProtocolSettings(kPrepaidOnly);
    EXPECT_EQ(driver.Authorize(0, 1), -2002);
    EXPECT_EQ(netcash.Runs(), 0);
    EXPECT_THAT(FindFiles(driver.PathDB() + "late-*"), ElementsAre(EndsWith("-status.txt")));
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_EQ(netcash.Runs(), 1);
}

// A card or reference that would add options of its own to the command line never reaches the program.
TEST_F(StoreCards, CardAndReferenceStayOneValueOfTheCommandLine) {
    // Operation, enabled kinds, card, expected code. A leading minus would read as an option, and
    // a space, tab or quote would break the value up. The code names the property: -1007 the
    // track, -1034 the barcode, -1037 the bonus card, -1012 the reference. "@-guid" is caught
    // behind its prefix, which is not passed on.
    const std::tuple<int, std::string, Driver::Properties, int> cases[] = {
        {0, "2", {{"DataTrack2", "-1=2"}}, -1007},
        {0, "2", {{"DataTrack2", "70 00"}}, -1007},
        {0, "32", {{"Barcode", "1 -m 756"}}, -1034},
        {0, "32", {{"Barcode", "1\"2"}}, -1034},
        {12, "48", {{"BonusCard", "@-guid"}}, -1037},
        {12, "48", {{"BonusCard", "#1\t2"}}, -1037},
        {13, "48", {{"BonusCard", "#7000123"}, {"ReferenceNumber", "A -m 756"}, {"WaresData", "A;1;0;X;1"}}, -1012},
    };
    for (const auto& [operation, kinds, card, code] : cases) {
        driver.SetProtocolSettings({{"EnabledCards", kinds}});
        EXPECT_EQ(driver.Authorize(operation, 1, card), code) << code;
    }
    EXPECT_EQ(netcash.Runs(), 0);

    // The files that the refused payment wrote are not handed to the next operation.
    driver.SetProtocolSettings(kPrepaidOnly);
    EXPECT_EQ(driver.Authorize(0, 1, {{"DataTrack2", "7000123=1"}}), 0);
    EXPECT_EQ(netcash.Seen("c2pcnet.ini"), std::nullopt);
}

// Any reader but the till's reads the card itself.
TEST_F(StoreCards, ProgramReadsTheCardUnlessTheTillDoes) {
    for (const char* reader : {"1", "2"}) {
        driver.SetProtocolSettings({{"TypeCardReader", reader}, {"EnabledCards", "2"}});
        EXPECT_EQ(driver.Authorize(0, 2, {{"DataTrack2", "7000123=1"}}), 0);
        EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
        // The track is set, yet no -i1 and no card follow the mode: with these readers the program
        // gets the card itself.
        EXPECT_THAT(netcash.Arguments(), ElementsAre("netcash.cfg", "2.00", "-m", "753"));
    }
}

TEST_F(StoreCards, JournalNamesTheStoreCardOperations) {
    driver.Set({{"RepTransDate", "05.03.2024"},
                {"RepTransTime", "9:05:01"},
                {"RepSlipNumber", 12},
                {"RepCardNumber", "****1234"},
                {"RepResponseCode", "0"},
                {"RepAuthCode", "A1"},
                {"RepSum", 7.5},
                {"CharLineLength", 30}});
    std::vector<Driver::Properties> records;
    for (int operation : {4, 5, 6, 7, 8, 9, 10, 11}) records.push_back({{"RepOperationType", operation}});
    EXPECT_EQ(driver.Report(1, records), 0);
    std::vector<std::string> operations;
    for (const std::string& line : driver.Slip()) {
        // Picks the operation lines by the sum at their end. Eight records give six of them, so
        // two operations go without such a line.
        if (line.ends_with(" руб")) operations.push_back(line);
    }
    EXPECT_THAT(operations, ElementsAre("АКТИВАЦИЯ БЕЗ СУММЫ   7.50 руб", "АКТИВАЦИЯ С СУММОЙ    7.50 руб",
                                        "НАЧИСЛЕНИЕ БОНУСА     7.50 руб", "ВНЕСЕНИЕ ПРЕДОПЛАТЫ   7.50 руб",
                                        "ПРОСМОТР БАЛАНСА      7.50 руб", "ЗАПРОС СКИДКИ         7.50 руб"));
    EXPECT_THAT(driver.Slip(), Contains("Терминал: ").Times(0));
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_EQ(netcash.Runs(), 0);
}

// The special ware code is edited only once the box asks for it, at any size of the dialog font.
TEST_F(StoreCards, FormEnablesTheSpecialWareCodeWithItsBox) {
    for (const int size : {8, 14}) {
        driver.SetProtocolSettings({{"NeedReplaceWareCode", "0"}, {"EnabledCards", "-1"}});
        driver.Set("DialogFontSize", size);
        // The order of the steps matters: the field for the special code is enabled by ticking its
        // box first.
        driver.Operator.Expect("Параметры АС \"Золотая корона: Магазинные карты\"")
            .Tick("Замена идентификаторов недисконтируемых товаров:")
            .Set("Специальный артикул для недисконтируемых товаров:", "S9")
            .Tick("Бонусная со штрихкодом", false)
            .Press("OK");
        EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
        const TStringList settings = driver.ProtocolSettings();
        EXPECT_EQ(settings.Value("NeedReplaceWareCode"), "-1");
        EXPECT_EQ(settings.Value("SpecialWareCode"), "S9");
        // -1 turns all the kinds on, and clearing the barcode bonus card takes its bit, 32, out of
        // 255, which leaves 223.
        EXPECT_EQ(settings.Value("EnabledCards"), "223");
    }
}
