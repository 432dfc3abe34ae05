/*
 * Runs the protocol 28 driver against a library that plays the bank's gate, and checks the calls
 * it gets, the request lines, result codes, driver fields and slips. An approved payment starts an
 * instance, sends the request, reads the result and the receipt, and releases the instance.
 * Answers is the script for this, Calls the record of it, and Played goes back to 0 where a script
 * must start from its first answer. Bank serves the shared failure table; the fixture scripts the
 * library directly.
 */
#include "common/rtl/DateTime.h"
#include "tests/standins/EmvGateLibrary.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kGazprombank = 28;

void ExpectFields(const Driver& driver, const Driver::Settings& fields) {
    for (const auto& [name, value] : fields) EXPECT_EQ(driver.GetText(name), value) << name;
}

std::string ThisYear(const std::string& dayAndMonth) {
    return dayAndMonth + '.' + std::to_string(Now().Year);
}

class Bank : public OutsideSystem, public EmvGateLibrary {
public:
    explicit Bank(Driver& driver) : EmvGateLibrary(driver.PathAC()), driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}, {"TerminalNumber", 7}});
    }

    void Arrange(Behaviour behaviour) override {
        // The constructor does not install the library, so leaving it out here is what makes it
        // absent. One that is already loaded is left in place.
        if (behaviour != Behaviour::IsAbsent && !Loaded()) Install();
        Answers = {EmvGateAnswer{}};
        switch (behaviour) {
            // The message ends at the apostrophe, so ХВОСТ must not reach the description in
            // CheckRefused.
            case Behaviour::Refuses: Answers[0].Answer = "110 НЕТ СРЕДСТВ'ХВОСТ"; break;
            case Behaviour::CutsAnswerShort: Answers[0].Answer.reset(); break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: Answers[0].Answer = "\xFE\xFE\xFE"; break;
            default: break;
        }
    }

    int Pay() override { return driver_.Authorize(0, 1234.56); }
    int MoneyRequests() const override { return Requests().size(); }
    std::string Received() const override { return Joined(Requests()); }

    void CheckApproved() override {
        const std::string config = driver_.PathAC() + "emvgate.cfg";
        EXPECT_THAT(Calls,
                    ElementsAre(EmvGateCall{"egInitInstance", config, "other"},
                                EmvGateCall{"egAuthRequest", "15:7 1 123456 2", "gate"},
                                EmvGateCall{"egGetAuthResult", "", "gate"}, EmvGateCall{"egGetAuthReceipt", "", "gate"},
                                EmvGateCall{"egReleaseInstance", "", "gate"}));
        // CardType holds the operation from the request line, 1 here; the refund and cancellation
        // below leave 3 and 2.
        ExpectFields(driver_, {{"TerminalID", "T0000001"},
                               {"MessageType", "0210"},
                               {"CardNumber", "************1234"},
                               {"TransDate", ThisYear("05.03")},
                               {"TransTime", "14:15:00"},
                               {"ResponseCode", "000"},
                               {"AuthCode", "AB12CD"},
                               {"ReferenceNumber", "RRN777 000123"},
                               {"CardType", "1"},
                               {"AuthorizationType", "2"},
                               {"AuthState", "0"}});
        EXPECT_THAT(driver_.Slip(),
                    ElementsAre("      МАГАЗИН       ", "ГАЗПРОМБАНК", "ОДОБРЕНО", "      Спасибо       "));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "На счете не хватает средств для оплаты (110): НЕТ СРЕДСТВ");
        EXPECT_EQ(driver_.Prompt(), "Отказать");
        EXPECT_THAT(driver_.Slip(), IsEmpty());
    }

private:
    Driver& driver_;
};

// With the library absent no request can be made, hence the 0. Bytes that hold no code give -199,
// while no answer at all gives -10000.
const ProtocolData kData{
    .Protocol = kGazprombank,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10012},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -10000},
              {Behaviour::AnswersGarbage, -199}},
    .CancelByLastAnswer = {{2}, {3}},
};

class Gazprombank : public Test {
protected:
    Gazprombank() {
        bank.Install();
        driver.Set("TerminalNumber", 3);
    }

    // driver comes first because bank takes its folder from it, and members are built in the order
    // they are declared.
    Driver driver{kGazprombank};
    EmvGateLibrary bank{driver.PathAC()};
};

}  // namespace

JOIN_FAILURE_TABLE(Gazprombank, kData);

TEST_F(Gazprombank, RefundCancelsByReferenceAndFallsBackToARefundOfItsOwn) {
    ASSERT_EQ(driver.Authorize(0, 10), 0);
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "RRN777 000123");

    bank.Played = 0;
    // The first answer refuses the cancellation, operation 2, with 992; the empty second one
    // approves the refund, operation 3, that the driver then sends by itself.
    bank.Answers = {{.Answer = "992 НЕ НАЙДЕНА'"}, {}};
    driver.Set("OperationType", 1);
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_TRUE(driver.GetBool("NeedReferenceNumber"));
    driver.Set("ReferenceNumber", "RRN1 42");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_EQ(driver.GetText("CardType"), "3");

    // A cancellation goes by the reference that the host gives back, never by one left from an earlier answer.
    bank.Played = 0;
    bank.Answers = {{.Answer = "992 НЕ НАЙДЕНА'"}, {}};
    driver.Set({{"OperationType", 2}, {"ReferenceNumber", "RRN777 000123"}});
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));
    driver.Operator.Expect("Не найдена оригинальная транзакция при отмене (992): НЕ НАЙДЕНА").Press("ОК");
    // The approving second answer must stay unused: a cancellation that fails has no refund to
    // fall back on.
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -10032);
    EXPECT_EQ(driver.Prompt(), "Повторить. Возможно, неверно введён код авторизации или номер RRN");
    EXPECT_EQ(driver.GetText("CardType"), "2");

    // The sum 10.00 stays from the first call and is sent as 1000. A cancellation ends with the
    // reference where a payment or refund has its document number, here 2 and 3.
    EXPECT_THAT(bank.Requests(),
                ElementsAre("15:3 1 1000 2", "15:3 2 1000 RRN1 42", "15:3 3 1000 3", "15:3 2 1000 RRN777 000123"));
}

TEST_F(Gazprombank, OtherRefusalsOfTheCancellationAreNotRetried) {
    bank.Answers = {{.Answer = "117 ПИН'"}};
    // The 992 of the test above leads to a refund, but 117 must end the matter after one request.
    EXPECT_EQ(driver.Authorize(1, 2, {{"ReferenceNumber", "R 1"}}), -2010);
    EXPECT_EQ(driver.Prompt(), "Отказать");
    EXPECT_THAT(bank.Requests(), ElementsAre("15:3 2 200 R 1"));
}

// What follows the "'" in the gate's answer is its own, and may hold the card.
TEST_F(Gazprombank, TheLogHoldsTheRequestTheCodeAndTheMessage) {
    bank.Answers = {{.Answer = "000 ОДОБРЕНО'" + kTestCard}};
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    // A code that is no number, even one that the tail follows at once.
    bank.Answers = {{.Answer = "000'" + kTestCard}};
    // A bare 000 is a success in AnswerCodes, but here the apostrophe follows it at once and the
    // code cannot be read. The error quotes only 000, since the rest holds the card.
    EXPECT_EQ(driver.Authorize(0, 1), -199);
    EXPECT_EQ(driver.Description(), "\"000\" не является целым числом");
    EXPECT_THAT(driver.Log(), AllOf(ContainsRegex("Запрос: \\d+ 1 100 \\d+\r\n"), HasSubstr("Ответ: 000 ОДОБРЕНО\r\n"),
                                    HasSubstr("Ответ: 000\r\n")));
    ExpectNoSecrets(driver, {kTestCard});
}

TEST_F(Gazprombank, AnswerCodes) {
    // 003 is a success besides 000. 42 gets the general text, and 959 is a refusal to the driver
    // even though its text speaks of approval.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"000", 0, ""},
        {"003 ЧАСТИЧНО", 0, ""},
        {"42 НЕИЗВЕСТНО'", -10000, "Ошибка АС (42): НЕИЗВЕСТНО"},
        {"959 OFFLINE", -10000, "ОДОБРЕНО В OFFLINE ДЛЯ КАРТ EMV (959): OFFLINE"},
        {"902 СБОЙ", -10020, "Ошибка системы. Повторите запрос (902): СБОЙ"},
    };
    for (const auto& [answer, code, description] : cases) {
        SCOPED_TRACE(answer);
        bank.Answers = {{.Answer = answer}};
        if (code != 0) driver.Operator.Expect(description).Press("ОК");
        EXPECT_EQ(driver.Authorize(0, 1), code);
        if (code != 0) {
            EXPECT_EQ(driver.Description(), description);
        }
        driver.Operator.Verify();
    }
}

TEST_F(Gazprombank, LibraryFailuresAskForTheLastError) {
    // The rows depend on their order: the start that fails in the first uses up document number 2,
    // so the later requests carry 3 and 4. With a last error of 0 no description is asked for, and
    // the text shows -10000 instead.
    const std::tuple<EmvGateAnswer, int, std::string, std::vector<EmvGateCall>> cases[] = {
        // After a failed start the library is asked about instance 1, and nothing is released.
        {{.InitFails = true, .LastError = 998},
         -10027,
         "Терминал не зарегистрирован в системе (998): ОПИСАНИЕ",
         {{"egInitInstance", "", "other"}, {"egGetLastError", "", "one"}, {"egGetErrorDescription", "998", "other"}}},
        {{.Result = std::nullopt, .LastError = 0},
         -10000,
         "Ошибка АС (-10000)",
         {{"egInitInstance", "", "other"},
          {"egAuthRequest", "15:3 1 100 3", "gate"},
          {"egGetAuthResult", "", "gate"},
          {"egGetLastError", "", "gate"},
          {"egReleaseInstance", "", "gate"}}},
        // A missing description reads as empty, and a code of success does not let the failure pass.
        {{.Receipt = std::nullopt, .LastError = 20, .ErrorDescription = std::nullopt},
         -10000,
         "Ошибка АС (20): ",
         {{"egInitInstance", "", "other"},
          {"egAuthRequest", "15:3 1 100 4", "gate"},
          {"egGetAuthResult", "", "gate"},
          {"egGetAuthReceipt", "", "gate"},
          {"egGetLastError", "", "gate"},
          {"egGetErrorDescription", "20", "other"},
          {"egReleaseInstance", "", "gate"}}},
    };
    // Each row is copied because the folder is known only at run time and is written into its
    // first call.
    for (auto [answer, code, description, calls] : cases) {
        SCOPED_TRACE(description);
        calls[0].Text = driver.PathAC() + "emvgate.cfg";
        bank.Calls.clear();
        bank.Played = 0;
        bank.Answers = {answer};
        driver.Operator.Expect(description).Press("ОК");
        EXPECT_EQ(driver.Authorize(0, 1), code);
        EXPECT_EQ(driver.Description(), description);
        EXPECT_EQ(bank.Calls, calls);
        driver.Operator.Verify();
    }
}

TEST_F(Gazprombank, ResultFields) {
    // The date is the tenth field and the time the eleventh: 3112 is day 31 of month 12, 0905 is
    // 09:05:00. ReferenceNumber is the eighteenth field, a space and another field, and the space
    // stays when one of them is empty, as in "R " and " d".
    const std::tuple<std::string, Driver::Settings> cases[] = {
        {"a,b\r\nc,d,e", {{"TerminalID", "a"}, {"MessageType", "b"}, {"ReferenceNumber", " d"}, {"CardNumber", "e"}}},
        {",,,,,,,,,3112,0905,,,,000,,A,R",
         {{"TransDate", ThisYear("31.12")}, {"TransTime", "09:05:00"}, {"ReferenceNumber", "R "}, {"AuthCode", "A"}}},
    };
    for (const auto& [result, fields] : cases) {
        bank.Answers = {{.Result = result}};
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        ExpectFields(driver, fields);
    }

    // Digits that are no number take the present day's; a date that is none at all is today.
    for (const char* moment : {"xx03", "3102", ""}) {
        SCOPED_TRACE(moment);
        // Nine commas put the text in the tenth field. 3102 would be day 31 of month 2, which does
        // not exist, and 25x9 is no time.
        bank.Answers = {{.Result = std::string(",,,,,,,,,") + moment + ",25x9"}};
        // The date is read on both sides of the payment, so a run over midnight passes with either
        // day.
        const std::string before = DateToStr(Now());
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        if (std::string(moment) == "xx03") {
            EXPECT_THAT(driver.GetText("TransDate"), EndsWith(".03." + std::to_string(Now().Year)));
        } else {
            EXPECT_THAT(driver.GetText("TransDate"), AnyOf(before, DateToStr(Now())));
        }
        EXPECT_THAT(driver.GetText("TransTime"), Not(StartsWith("25")));
    }
    EXPECT_THAT(driver.Log(), HasSubstr("Ошибка декодирования даты: "));
    EXPECT_THAT(driver.Log(), HasSubstr("Данные: 3102"));
    EXPECT_THAT(driver.Log(), HasSubstr("Ошибка декодирования времени: "));
}

TEST_F(Gazprombank, ReceiptLinesAndEmptySlip) {
    driver.Set({{"SlipHeader", "H"}, {"SlipFooter", "F"}});
    bank.Answers = {{.Receipt = "ОДИН\nДВА\r\nТРИ"}};
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("         H          ", "ОДИН", "ДВА", "ТРИ", "         F          "));
    bank.Answers = {{.Receipt = ""}};
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    // Header and footer are still set, but an empty receipt leaves nothing for them to frame, so
    // there is no slip.
    EXPECT_THAT(driver.Slip(), IsEmpty());
}

TEST_F(Gazprombank, DayCloseSendsTheTotalOfTheRecords) {
    bank.Answers = {{.Receipt = "ИТОГИ ДНЯ\nЗАКРЫТ"}};
    EXPECT_EQ(
        driver.Report(0, {{{"RepSum", 10.0}, {"RepOperationType", 0}}, {{"RepSum", 5.5}, {"RepOperationType", 1}}}), 0);
    // The refund record is added, not taken away: 10.00 + 5.50 = 15.50, sent as 1550 with
    // operation 4.
    EXPECT_THAT(bank.Requests(), ElementsAre("15:3 4 1550 1"));
    EXPECT_THAT(driver.Slip(), ElementsAre("ИТОГИ ДНЯ", "ЗАКРЫТ"));
    EXPECT_THAT(bank.Calls, Not(Contains(Field(&EmvGateCall::Export, "egGetAuthResult"))));

    driver.Set("TerminalNumber", 100);
    // Terminal number 100 is refused before a request is sent, so the one from the day close is
    // still the only one at the end.
    EXPECT_EQ(driver.Report(0), -1036);
    EXPECT_EQ(driver.Authorize(0, 1), -1036);
    EXPECT_THAT(bank.Requests(), SizeIs(1));
}

TEST_F(Gazprombank, Journal) {
    driver.Set({{"RepTerminalID", "T1"},
                {"RepTransDate", "05.03.2024"},
                {"RepTransTime", "9:05:01"},
                {"RepSlipNumber", 12},
                {"RepCardNumber", "****1234"},
                {"RepAuthCode", "A1"},
                {"RepResponseCode", "000"},
                {"CharLineLength", 26}});
    // The records bring only the type and the sum; the rest comes from the fields set above and
    // repeats in both entries. Type 0 prints as a payment and 4 as a refund, 9:05:01 gains a
    // leading zero and number 12 becomes 00012.
    EXPECT_EQ(driver.Report(1, {{{"RepTransType", 0}, {"RepSum", 7.5}}, {{"RepTransType", 4}, {"RepSum", 2}}}), 0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Журнал карт. опер.    \r\n"
              "       Терминал: T1       \r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "ОПЛАТА            7.50 руб\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:            000\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "ВОЗВРАТ           2.00 руб\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:            000\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n");
}

TEST_F(Gazprombank, MissingLibraryIsTriedAgain) {
    driver.Set("PathAC", TestFolder("Empty"));
    EXPECT_EQ(driver.Authorize(0, 1), -2001);
    EXPECT_THAT(driver.Description(),
                StartsWith("Ошибка работы с внешней библиотекой (не удалось загрузить библиотеку по работе с "
                           "Газпромбанком:"));
    // PathAC() still names the folder where the fixture installed the library, not the empty one
    // set above. The payment can succeed only if the failed load is not remembered.
    driver.Set("PathAC", driver.PathAC());
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    // The document number moves on with every preparation, whatever its outcome.
    EXPECT_THAT(bank.Requests(), ElementsAre("15:3 1 100 3"));
    EXPECT_EQ(driver.TrySet("OperationType", 4), -1020);
}
