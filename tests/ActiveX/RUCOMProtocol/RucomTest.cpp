/*
 * Drives protocol 24 of the driver against a simulated terminal and checks the calls that go out,
 * the properties that come back and the slip that is printed. A test fills the script or the
 * failure hooks of RucomTerminal, sets an operation on the Driver, and then reads the tags that
 * were sent, the results and the log of calls. Terminal wraps the same simulation for the shared
 * tables, which get it through kData; the Rucom fixture serves the tests written out below. Boxes
 * that the driver opens have to be announced to Operator before the call that opens them.
 */
#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "tests/standins/RucomTerminal.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HostTimer.h"
#include "tests/support/WaitTable.h"

using namespace testing;

namespace {

constexpr int kRucom = 24;
// Values of the driver's OperationType, not the codes that the terminal gets: kPayment is sent as
// "00", kTopUp as "02", and kBalance and kCardBalance share "03".
enum { kPayment = 0, kRefund = 1, kCancel = 2, kTopUp = 7, kBalance = 8, kCardEntry = 11, kCardBalance = 12 };
enum { kAccrual = 14 };

// What the driver asked the terminal, without the window that it names.
std::vector<std::string> Exchange(Automation& server) {
    std::vector<std::string> calls = server.TakeCalls();
    // The handle differs from run to run, and the exact list in CheckApproved has no place for it.
    std::erase_if(calls, [](const std::string& call) { return call.starts_with("Operation.winHandle = "); });
    return calls;
}

class Terminal : public OutsideSystem, RucomTerminal {
public:
    // The slip in CheckApproved is laid out for this width: "Квит №", 24 blanks and "17" make 32.
    explicit Terminal(Driver& driver) : driver_(driver) { driver.Set("CharLineLength", 32); }

    void Arrange(Behaviour behaviour) override {
        // For IsAbsent the default branch still sets a script, but without Install there is no
        // terminal to play it.
        if (behaviour != Behaviour::IsAbsent) Install();
        switch (behaviour) {
            case Behaviour::Refuses:
                // Tag 0xC1 carries the message as hex digits of Windows-1251 bytes, two to a
                // letter.
                Script = {{{0x8A, "51"}, {0xC1, "CCC0CBCE20D1D0C5C4D1D2C2"}, {0x9F41, "18"}}};  // "МАЛО СРЕДСТВ"
                break;
            // One run that leaves no field at all: without a response code the operation has to
            // end as a refusal.
            case Behaviour::CutsAnswerShort: Script = {{}}; break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage:
                Script = {{{0x8A, "\xFE\xFE"}, {0xC1, "ZZ\xFE"}, {0x89, "\x01"}, {0x9A, "\xFE"}, {0x9F02, "-x"}}};
                break;
            default: Script = {Approval()};
        }
        // Whatever was logged so far is dropped, so that CheckApproved can compare the whole
        // exchange.
        Server.TakeCalls();
    }

    // The sum goes out in kopecks: 1234.56 becomes the '123456' that CheckApproved expects.
    int Pay() override { return driver_.Authorize(kPayment, 1234.56); }
    int MoneyRequests() const override { return Runs; }

    void CheckApproved() override {
        // The log writes tags in decimal and the scripts in hex: 192 is 0xC0, the operation's
        // code; 24362 is 0x5F2A, the currency; 40706 is 0x9F02, the amount; 138 is 0x8A, the
        // response code. ElementsAre fixes the order too: both checks come before Clear, the
        // fields are set before Run, and the results are read after it.
        EXPECT_THAT(Exchange(Server),
                    ElementsAre("new Control", "new Operation", "Control.CheckPinPad()", "Control.CheckConnection(0)",
                                "Operation.Clear()", "Operation.FieldSet(&192, &'00')",
                                "Operation.FieldSet(&24362, &'643')", "Operation.FieldSet(&40706, &'123456')",
                                "Operation.FieldSet(&208, &'80')", "Operation.Run(&'Производится авторизация')",
                                "Operation.FieldGet(138)", "Operation.FieldGet(193)", "Operation.FieldGet(137)",
                                "Operation.FieldGet(40769)", "Operation.FieldGet(154)", "Operation.FieldGet(40737)",
                                "Operation.FieldGet(90)", "Operation.FieldGet(40732)", "Operation.FieldGet(40706)",
                                "Operation.FieldGet(24356)", "Operation.FieldGet(195)"));
        // ReferenceNumber is put together from the slip number 17, the operation's code 00 and the
        // moment as yymmddhhnnss, so 05.03.2024 14:30:07 gives 240305143007. A later refund or
        // cancellation takes it apart again.
        for (const auto& [name, value] : Driver::Settings{{"ResponseCode", "00"},
                                                          {"AuthCode", "A1B2C3"},
                                                          {"SlipNumber", "17"},
                                                          {"ReferenceNumber", "17,00,240305143007"},
                                                          {"TransDate", "05.03.2024"},
                                                          {"TransTime", "14:30:07"},
                                                          {"CardNumber", "************5678"},
                                                          {"TerminalID", "T0001"},
                                                          {"CardType", "00"},
                                                          {"AuthorizationType", "2"},
                                                          {"AuthState", "0"}}) {
            EXPECT_EQ(driver_.GetText(name), value) << name;
        }
        // A label and its value share a line if they fit in 32 characters. "Ссылочный номер:" has
        // 16 and the reference 18, together 34, so the reference moves to a line of its own.
        EXPECT_THAT(driver_.Slip(),
                    ElementsAre("ОПЛАТА", "Квит №                        17", "№ терминала:               T0001",
                                "Дата/Время:    05.03.24/14:30:07", "Сумма (RUR):             1234.56", "ОДОБРЕНО",
                                "Карта:          ************5678", "Действительна до:          08/27",
                                "Код авторизации:          A1B2C3",
                                "Ссылочный номер:                ", "              17,00,240305143007", "", "",
                                "________________________________", "        ПОДПИСЬ КЛИЕНТА         "));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "МАЛО СРЕДСТВ (51)");
        EXPECT_EQ(driver_.Prompt(), " ");
        EXPECT_THAT(driver_.Slip(), Contains("ОТКАЗ:              МАЛО СРЕДСТВ"));
        // There is nothing to sign for, so the signature line of an approved slip must be missing.
        EXPECT_THAT(driver_.Slip(), Not(Contains(HasSubstr("ПОДПИСЬ"))));
    }

private:
    Driver& driver_;
};

// An answer without a usable response code ends like a plain refusal, with -10000; -2001 is for a
// terminal whose objects cannot be created. The driver has to outlive the Terminal made here,
// which keeps a reference to it.
const ProtocolData kData{
    .Protocol = kRucom,
    .Connect = [](Driver& driver) { return std::make_unique<Terminal>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -10000},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"WareCode", "W77"}},
    .FormCaption = "Параметры АС \"РУКАРД Rucom\"",
};

class Rucom : public Test {
protected:
    Rucom() {
        terminal.Install();
        driver.Set("CharLineLength", 32);
    }

    // A tag that was not sent reads as an empty string, so a test can expect "" where nothing may
    // go out.
    std::string Sent(int tag) { return terminal.Sent[tag]; }

    Driver driver{kRucom};
    RucomTerminal terminal;
};

}  // namespace

JOIN_FAILURE_TABLE(Rucom, kData);
// The object answers as its call returns; what handles messages is the second before the first call.
JOIN_WAIT_TABLE(Rucom, (SlowAnswer{.Data = kData, .MoreMs = 1000}));
JOIN_CALLS_DURING_WAITS(Rucom, kData);

// Each row takes the host's two steps: preparing tells through the Need properties what to ask
// for, and the authorization then runs. kBalance and kCardBalance send the same code and differ in
// the need for a bonus card and in the title. kCardBalance prints none, so its slip starts with
// the number line.
TEST_F(Rucom, OperationsAndTheirCodes) {
    driver.SetProtocolSettings({{"WareCode", "W77"}});
    const struct {
        int Operation;
        const char* Code;
        bool NeedsSum;
        const char* Title;
        const char* SumWareCode;
    } cases[] = {
        {kPayment, "00", true, "ОПЛАТА", ""},
        {kTopUp, "02", true, "ПОПОЛНЕНИЕ СЧЕТА", "W77"},
        {kBalance, "03", false, "ЗАПРОС БАЛАНСА", ""},
        {kCardBalance, "03", false, "Квит №                        17", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Operation);
        driver.Set({{"OperationType", row.Operation}, {"Sum", 5}});
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        EXPECT_EQ(driver.GetBool("NeedSumm"), row.NeedsSum);
        EXPECT_EQ(driver.GetBool("NeedBonusCard"), row.Operation == kCardBalance);
        EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));
        EXPECT_EQ(driver.GetText("SumWareCode"), row.SumWareCode);
        EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
        EXPECT_EQ(Sent(0xC0), row.Code);
        // The sum of 5 goes out as 500 kopecks even for the balance enquiries, which do not ask
        // the host for a sum.
        EXPECT_EQ(Sent(0x9F02), "500");
        EXPECT_EQ(driver.Slip().at(0), row.Title);
    }
    // An operation that the protocol does not take is refused as soon as it is set, before any
    // preparation.
    EXPECT_EQ(driver.TrySet("OperationType", 4), -1020);
    EXPECT_THAT(driver.Log(), HasSubstr("SetOperationType(4)"));
}

TEST_F(Rucom, TheHostsTimersRunWhileTheTerminalSettlesAndMeetARunningOperation) {
    driver.Set({{"OperationType", kPayment}, {"Sum", 5}});
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    // Declared before the timer, and so destroyed after it, because the timer's callback writes
    // here.
    std::vector<int> codes;
    const HostTimer timer(50, [&] { codes.push_back(driver.Call("OnLineAuthorization")); });
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0) << driver.Description();
    // A tick every 50 ms makes about 20 calls in the second of settling; asking for 10 leaves room
    // for a slow machine. Each is turned away with -10, while the outer call still has to end with
    // 0.
    EXPECT_THAT(codes, AllOf(SizeIs(Ge(10u)), Each(-10)));
    EXPECT_EQ(Sent(0xC0), "00");
}

TEST_F(Rucom, RefundAndCancellationNameTheOriginal) {
    // The first pair spells out its type because the list takes its element type from it.
    // Operation 3 has no name in the enum and is sent with the code of a cancellation.
    for (const auto& [operation, code] : {std::pair<int, const char*>{kRefund, "05"}, {kCancel, "06"}, {3, "06"}}) {
        driver.Set({{"OperationType", operation}, {"Sum", 1}});
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        EXPECT_TRUE(driver.GetBool("NeedReferenceNumber"));
        driver.Set("ReferenceNumber", "17,00,240305120000");
        EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
        EXPECT_EQ(Sent(0xC0), code);
        // Tag 0xD1 holds the parts of the reference in another order: the moment, the slip number
        // filled with zeros to six digits, and the code of the original operation.
        EXPECT_EQ(Sent(0xD1),
                  "240305120000"
                  "000017"
                  "00");
        // The new reference carries the code of this operation, not that of the payment it refers
        // to.
        EXPECT_EQ(driver.GetText("ReferenceNumber"), std::string("17,") + code + ",240305143007");
    }
    // Whatever the host kept, the terminal gets the three parts in their places.
    for (const auto& [reference, original] :
         {std::pair{"x,05", "00000005"}, {"", "000000"}, {"123456789,1,2", "21234567891"}}) {
        // "x,05" has neither a number nor a moment, which leaves six zeros and 05. Six digits are
        // a least width, not a limit: "123456789,1,2" gives 2, then 123456789 in full, then 1 as
        // it stands.
        EXPECT_EQ(driver.Authorize(kRefund, 1, {{"ReferenceNumber", reference}}), 0);
        EXPECT_EQ(Sent(0xD1), original) << reference;
    }
}

TEST_F(Rucom, BonusCard) {
    RucomTerminal::Fields bonus = RucomTerminal::Approval();
    // Kind 02 makes this a payment with a bonus card. Tag 0xC8 is the bonus sum in hundredths, 250
    // for 2.50, and 0xCE the balance, 1000 for 10.
    bonus[0xC3] = "02";
    bonus[0xC8] = "250";
    bonus[0xCE] = "1000";
    terminal.Script = {bonus};
    EXPECT_EQ(driver.Authorize(kPayment, 12.5), 0);
    EXPECT_THAT(driver.Slip(), AllOf(Contains("ОПЛАТА БОНУСОМ"), Contains("Сумма (RUR):               12.50"),
                                     Contains("Сумма (BNS):                2.50")));
    EXPECT_EQ(driver.GetFloat("Bonus"), 2.5);

    // The one scripted answer serves this run as well, which is why the balance is printed in BNS.
    EXPECT_EQ(driver.Authorize(kBalance, 1), 0);
    EXPECT_THAT(driver.Slip(), AllOf(Contains("ЗАПРОС БАЛАНСА"), Contains("Баланс (BNS):                 10"),
                                     Not(Contains(HasSubstr("Код авторизации")))));

    // An entry sends nothing and leaves the card to the next operation.
    terminal.Server.TakeCalls();
    EXPECT_EQ(driver.Authorize(kCardEntry, 1), 0);
    EXPECT_EQ(driver.GetText("BonusCard"), " ");
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "");
    EXPECT_EQ(driver.GetText("ResponseCode"), "");
    EXPECT_THAT(terminal.Server.Calls(), IsEmpty());

    // A discount card is not served, though the terminal has run.
    bonus[0xC3] = "01";
    terminal.Script = {bonus};
    // The kind of card is known from the answer, so the refusal can come only after the run.
    EXPECT_EQ(driver.Authorize(kPayment, 1), -1032);
    EXPECT_THAT(driver.Description(), EndsWith(" (работа с дисконтными картами не поддерживается)"));
    // The payment, the balance and the discount card; the card entry made no run.
    EXPECT_EQ(terminal.Runs, 3);
}

TEST_F(Rucom, BalanceInTheTerminalsCurrency) {
    // The numeric code goes to the terminal as it is, while the slip prints A98 where 643 gives
    // RUR.
    driver.Set("Currency", "998");
    EXPECT_EQ(driver.Authorize(kBalance, 1), 0);
    // The balance of a card of no particular kind is the amount that the terminal gives back.
    EXPECT_THAT(driver.Slip(), Contains("Баланс (A98):                  1"));
    EXPECT_EQ(Sent(0x5F2A), "998");
    EXPECT_EQ(driver.Authorize(kPayment, 1), 0);
    EXPECT_THAT(driver.Slip(), Contains("Сумма (A98):                1.00"));
}

TEST_F(Rucom, AccrualFromThePaymentsOfTheCheque) {
    // In the first row 10,50, the 5 of the line ending in 04 and the last 0,25 add up to 15,75,
    // sent as 1575. The lines of 24 with 02, with 03 or without a code are left out. In the other
    // two rows nothing remains to accrue, so no amount is sent and the result is -5.
    const std::pair<const char*, const char*> cases[] = {
        {"1;10,50\r\n24;5;x;04\r\n24;100;x;02\r\n24;100;x;03\r\n24;100\r\n-1;0,25", "1575"},
        {"24;5;x;\r\n24;7,5;x;02", ""},
        {"", ""},
    };
    for (const auto& [payments, amount] : cases) {
        SCOPED_TRACE(payments);
        driver.Set({{"OperationType", kAccrual}, {"Sum", 1}});
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        EXPECT_TRUE(driver.GetBool("NeedPaymentsData"));
        EXPECT_TRUE(driver.GetBool("NeedBonusCard"));
        driver.Set("PaymentsData", payments);
        // Without this the amount of the row before could be taken for one sent by this row.
        terminal.Sent.clear();
        EXPECT_EQ(driver.Call("OnLineAuthorization"), *amount ? 0 : -5);
        EXPECT_EQ(Sent(0x9F02), amount);
    }
    EXPECT_EQ(driver.Authorize(kAccrual, 1, {{"PaymentsData", "1;15,75"}}), 0);
    EXPECT_EQ(Sent(0xC0), "F0");
    EXPECT_THAT(driver.Slip(), AllOf(Contains("НАЧИСЛЕНИЕ БОНУСОВ"), Contains("Сумма (BNS):               15.75")));
    // An amount that is no number must fail the operation and not count as zero; the test leaves
    // open with which code.
    EXPECT_NE(driver.Authorize(kAccrual, 1, {{"PaymentsData", "1;много"}}), 0);
}

TEST_F(Rucom, SecondRunAfterAPostponedOperation) {
    RucomTerminal::Fields postponed = RucomTerminal::Approval(), refused = postponed;
    // A code that starts with F makes the driver run the operation again within the same call, and
    // that run takes the second set of fields. It has no message, so the driver gives its own text
    // for 05.
    postponed[0x8A] = "F0";
    refused[0x8A] = "05";
    refused[0xC1] = "";
    terminal.Script = {postponed, refused};
    driver.Operator.Expect("Изъять карту: Карта не обслуживается (05)").Press("ОК");
    EXPECT_EQ(driver.Authorize(kPayment, 1), -10014);
    EXPECT_EQ(terminal.Runs, 2);
    // Only an "F" code is run again.
    terminal.Script = {refused, RucomTerminal::Approval()};
    driver.Operator.Expect("").Press("ОК");
    EXPECT_EQ(driver.Authorize(kPayment, 1), -10014);
    // Had 05 been run again, the approval behind it would have answered and the count would be 4.
    EXPECT_EQ(terminal.Runs, 3);
}

TEST_F(Rucom, CodesThatExplainTheirMessage) {
    RucomTerminal::Fields answer = RucomTerminal::Approval();
    answer[0x8A] = "E5";
    // The driver has a text of its own for E5 and puts the terminal's message after it in
    // brackets; for 51 in CheckRefused the message stands alone.
    answer[0xC1] = "4C4F5354";  // "LOST"
    terminal.Script = {answer};
    driver.Operator.Expect("").Press("ОК");
    EXPECT_EQ(driver.Authorize(kPayment, 1), -10000);
    EXPECT_EQ(driver.Description(), "Карта в стоп-листе (LOST) (E5)");
    // The refusal's reason is the terminal's message.
    EXPECT_THAT(driver.Slip(), Contains("ОТКАЗ:                      LOST"));
}

TEST_F(Rucom, FailuresOfTheTerminal) {
    using Step = std::function<void()>;
    // The code of an exception thrown in Run decides the result, and its text ends the
    // description. These operations still print a slip. A pin pad in state 2 stops the operation
    // before there is anything to print.
    const struct {
        Step Arrange;
        int Code;
        const char* Ending;
        bool Slip;
    } cases[] = {
        {[&] { terminal.OnRun = [] { throw EOleSysError("Отменено", 0x80040006); }; }, -5, ": Отменено", true},
        {[&] { terminal.OnRun = [] { throw EOleSysError("Нет связи", 0x80040003); }; }, -10008, ": Нет связи", true},
        {[&] { terminal.OnRun = [] { throw EOleSysError("Сбой", 0x80040009); }; }, -2001, ": Сбой", true},
        {[&] { terminal.PinPadState = 2; }, -2008, "", false},
    };
    for (const auto& row : cases) {
        // A row changes one of the two, so both go back to their working state first; otherwise
        // the hook of the row before would still throw.
        terminal.OnRun = nullptr;
        terminal.PinPadState = 1;
        row.Arrange();
        if (row.Code <= -10000) driver.Operator.Expect("").Press("ОК");
        EXPECT_EQ(driver.Authorize(kPayment, 1), row.Code);
        EXPECT_THAT(driver.Description(), EndsWith(row.Ending));
        EXPECT_EQ(driver.Slip().empty(), !row.Slip) << row.Code;
    }
}

// A run that the customer cancels prints a slip of its own, which shows no number of the sale before it.
TEST_F(Rucom, AFailureAfterASaleShowsNoneOfTheSalesNumber) {
    ASSERT_EQ(driver.Authorize(kPayment, 1), 0);
    // Makes sure that there is a number to leave behind, without which the checks below would
    // prove nothing.
    ASSERT_EQ(driver.GetInt("SlipNumber"), 17);
    terminal.OnRun = [] { throw EOleSysError("Отменено", 0x80040006); };
    EXPECT_EQ(driver.Authorize(kPayment, 1), -5);
    EXPECT_EQ(driver.GetInt("SlipNumber"), 0);
    EXPECT_THAT(driver.Slip(), Contains(StartsWith("Квит №")));
    EXPECT_THAT(driver.Slip(), Not(Contains(EndsWith(" 17"))));
}

TEST_F(Rucom, ImpossibleMomentsOfAnApproval) {
    RucomTerminal::Fields answer = RucomTerminal::Approval();
    // These are digits, but they name month 13, day 40 and hour 25. The driver then takes the date
    // from its own clock, and it leaves out the expiry line, whose month is 13 too.
    answer[0x9A] = "241340";
    answer[0x9F21] = "256199";
    answer[0x5F24] = "2713";
    terminal.Script = {answer};
    // Read before the run and compared along with the date after it, since midnight may pass in
    // between.
    const std::string today = DateToStr(Now());
    EXPECT_EQ(driver.Authorize(kPayment, 1), 0);
    EXPECT_THAT(driver.GetText("TransDate"), AnyOf(today, DateToStr(Now())));
    EXPECT_THAT(driver.Slip(), Not(Contains(HasSubstr("Действительна"))));

    // Fields that are no numbers count as the first of the month, or as midnight.
    answer[0x9A] = "24xx";
    answer[0x9F21] = "ab";
    answer[0x5F24] = "27";
    terminal.Script = {answer};
    EXPECT_EQ(driver.Authorize(kPayment, 1), 0);
    // "24xx" keeps its year and falls back to 1 January, whereas month 13 above made the driver
    // drop the whole date.
    EXPECT_EQ(driver.GetText("TransDate"), "01.01.2024");
    EXPECT_EQ(driver.GetText("TransTime"), "00:00:00");
    EXPECT_THAT(driver.Slip(), Not(Contains(HasSubstr("Действительна"))));

    // An empty date, unlike an unreadable one, counts as none, so today's is taken again.
    answer[0x9A] = "";
    answer[0x9F21] = "";
    terminal.Script = {answer};
    EXPECT_EQ(driver.Authorize(kPayment, 1), 0);
    EXPECT_THAT(driver.GetText("TransDate"), AnyOf(today, DateToStr(Now())));
}

TEST_F(Rucom, TerminalJournal) {
    // A record starts with r and has ten fields, parted by semicolons or by blanks; quotes hold a
    // name with a blank together. The line "x;end" closes the journal, so the VISA record after it
    // is not printed. Sums are in hundredths: 12345 prints as 123.45 and 5 as 0.05.
    terminal.Journal =
        "r;T0001;00;3;\"VISA CLASSIC\";643;12345;5;643;12345\r\n"
        "r T0001 05 1 MC 643 99 0 643 99\r\n"
        "x;end\r\n"
        "r;T0001;00;1;VISA;643;1;0;643;1\r\n";
    driver.Set("CharLineLength", 36);
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(terminal.Server.Calls(), Contains("Operation.JournalUpload(&17)"));
    // At 36 characters the label of the discounts, 33 long, leaves no room for the 4 of 0.05, so
    // that value gets its own line.
    EXPECT_EQ(driver.GetText("TextStr"),
              "          ЖУРНАЛ ОПЕРАЦИЙ           \r\n"
              "------------------------------------\r\n"
              "Терминал:                      T0001\r\n"
              "Код Операции:                     00\r\n"
              "Число операций                     3\r\n"
              "Карт. программа:        VISA CLASSIC\r\n"
              "Валюта транзакций:               643\r\n"
              "Общ. Сумма в валюте транз.:   123.45\r\n"
              "Общ. размер скидок в вал. транз.:   \r\n"
              "                                0.05\r\n"
              "Ориг. валюта опер.:              643\r\n"
              "Общ. сумма в вал. опер.:      123.45\r\n"
              "------------------------------------\r\n"
              "Терминал:                      T0001\r\n"
              "Код Операции:                     05\r\n"
              "Число операций                     1\r\n"
              "Карт. программа:                  MC\r\n"
              "Валюта транзакций:               643\r\n"
              "Общ. Сумма в валюте транз.:     0.99\r\n"
              "Общ. размер скидок в вал. транз.:   \r\n"
              "                                0.00\r\n"
              "Ориг. валюта опер.:              643\r\n"
              "Общ. сумма в вал. опер.:        0.99\r\n"
              "------------------------------------\r\n");

    // The totals print the records' header and then the terminal's journal; a record of nine fields is none.
    terminal.Journal = "r;T0001;00;1;VISA;643;1;0;643\r\n";
    driver.Set("CharLineLength", 20);
    EXPECT_EQ(
        driver.Report(2, {{{"RepTerminalID", "T1"}, {"RepTransType", 0}, {"RepSum", 5}, {"RepResponseCode", "00"}}}),
        0);
    EXPECT_THAT(terminal.Server.Calls().back(), "Operation.JournalUpload(&0)");
    // With its one record dropped for lack of a field, the journal counts as empty and says so.
    EXPECT_THAT(driver.Slip(), ElementsAre(" Итоги карт. опер.  ", "    Терминал: T1    ", "--------------------",
                                           "  ЖУРНАЛ ОПЕРАЦИЙ   ", "--------------------", "    ЖУРНАЛ ПУСТ     ",
                                           "--------------------"));
    EXPECT_EQ(driver.Report(1, {{{"RepTransType", 0}}}), 0);
    EXPECT_THAT(driver.Slip().at(0), HasSubstr("Журнал карт. опер."));
}

TEST_F(Rucom, SettingsFormOpensTheTerminalsOwn) {
    for (const int size : {8, 14}) {
        driver.Set("DialogFontSize", size);
        driver.Operator.Expect("РУКАРД Rucom").Press("Настройка Rucom...").Press("Отмена");
        EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
        // Taking the calls empties the log, so the second font size has to produce a call of its
        // own.
        EXPECT_THAT(terminal.Server.TakeCalls(), Contains("Control.ShowConfig()"));
    }
}

TEST(RucomAbsent, SettingsFormTellsWhyItCannotOpenTheTerminalsOwn) {
    // Built without the fixture, whose constructor would install the terminal.
    Driver driver(kRucom);
    driver.Operator.Expect("РУКАРД Rucom").Press("Настройка Rucom...").Press("OK");
    driver.Operator.Expect("не удалось загрузить интерфейс IControl").Press("ОК");
    // The failure is told in a box and does not make the call itself fail.
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
}
