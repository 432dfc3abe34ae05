#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/ServicePayments.h"

using namespace testing;

namespace {

constexpr int kProtocol = 19;

using Fields = std::map<int, std::string>;

// A record of blanks with texts at offsets counted from 0.
std::string Record(const Fields& fields) {
    std::string record = std::string(199, ' ') + '\r';
    for (const auto& [offset, text] : fields) record.replace(offset, text.size(), text);
    return record;
}

std::string Answer(Fields fields = {}) {
    fields.insert({{0, "A"}, {29, "AUTH-0001"}, {127, "KASSA007"}, {195, "00"}});
    return Record(fields);
}

// The request of a first payment by the test operator, but for `fields`. Its moment must lie since `start`.
void ExpectRequest(const std::string& request, const std::string& start, Fields fields) {
    const std::string at = request.substr(81, 12);
    EXPECT_THAT(at.substr(4, 2) + at.substr(2, 2) + at.substr(0, 2) + at.substr(6),
                AllOf(Ge(start), Le(FormatDateTime("yymmddhhnnss", Now()))));
    fields.insert({{1, "   2"}, {6, kTestAccount}, {69, "101"}, {81, at}, {121, "12007"}});
    std::string expected = Record(fields);
    int check = 0;
    for (int i = 0; i < 198; ++i) check ^= (i % 7) | expected[i];
    expected[198] = static_cast<char>(0x30 + (check & 0x0F));
    EXPECT_EQ(request, expected);
}

class Terminal : public OutsideSystem, public FolderClient {
public:
    explicit Terminal(Driver& driver) : FolderClient(driver.PathAC(), "$int__i$.007", "$int__o$.007"), driver_(driver) {
        driver.SetProtocolSettings(OneOperator());
        driver.Set(
            {{"TerminalNumber", 7}, {"CharLineLength", 32}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
        // As the terminal program does: the transaction number, the amount, the phase and the terminal number.
        EchoFields({{2, 4}, {70, 12}, {94, 1}, {124, 3}});
    }

    // The permission is given, unless nobody is there; the booking goes as asked.
    void Arrange(Behaviour behaviour) override {
        behaviour_ = behaviour;
        // The permission comes after the time-out, with the next payment's check.
        if (behaviour == Behaviour::AnswersLate) return AnswerLate(::Answer({{29, "PERMIT"}, {178, "LS-55"}}));
        if (behaviour != Behaviour::IsAbsent) Answer(::Answer({{29, "PERMIT"}, {178, "LS-55"}}));
        switch (behaviour) {
            case Behaviour::Approves: return Answer(::Answer({{178, "LS-55"}}));
            case Behaviour::Refuses: return Answer(::Answer({{0, "E"}, {105, "Нет номера"}, {195, "23"}}));
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return StaySilent();
            case Behaviour::CutsAnswerShort: return Answer(::Answer().substr(0, 199));
            case Behaviour::AnswersLate: return;
            case Behaviour::AnswersGarbage: return Answer(std::string(300, '\xFE'));
        }
    }

    int Pay() override {
        driver_.Set("ResponseTimeout",
                    behaviour_ == Behaviour::IsAbsent || behaviour_ == Behaviour::AnswersLate ? 2 : 30);
        if (const int code = CheckPayment(driver_)) return code;
        firstSlip_ = driver_.GetText("TextStr");
        firstMoment_ = Moment();
        // A short answer is one that is still being written.
        if (behaviour_ == Behaviour::StaysSilent || behaviour_ == Behaviour::CutsAnswerShort ||
            behaviour_ == Behaviour::AnswersGarbage) {
            driver_.Set("ResponseTimeout", 3);
        }
        return driver_.Call("OnLineAuthorization");
    }

    int MoneyRequests() const override {
        return std::ranges::count_if(Requests(), [](const std::string& request) { return request.at(93) == 'P'; });
    }
    bool CopiesNothing() override {
        Echo({});
        return true;
    }
    void RemoveLeftovers() override { FolderClient::RemoveLeftovers(); }
    std::string Received() const override { return Joined(Requests()); }

    void CheckApproved() override {
        ASSERT_THAT(Requests(), SizeIs(2));
        ExpectRequest(Requests()[0], Start, {{93, "C"}});
        ExpectRequest(Requests()[1], Start, {{93, "P"}, {178, "LS-55"}});
        ExpectProperties(driver_, {{"AuthCode", "AUTH-0001"},
                                   {"TerminalID", "KASSA007"},
                                   {"ResponseCode", "00"},
                                   {"Account", kTestAccount},
                                   {"Commission", "2,53"},
                                   {"NeedAccount", "0"},
                                   {"AuthState", "0"}});
        EXPECT_EQ(firstSlip_, Slip('1', firstMoment_, ""));
        EXPECT_EQ(driver_.GetText("TextStr"), Slip('2', Moment(), "\r\nКод авторизации:       AUTH-0001\r\n"));
        EXPECT_THAT(FindFiles(driver_.PathAC() + "*"), IsEmpty());
        EXPECT_EQ(FileContent(driver_.PathDB() + "$int__o$.007"),
                  ::Answer({{1, "   2"}, {69, "101"}, {93, "P"}, {123, "007"}, {178, "LS-55"}}));
        EXPECT_EQ(driver_.Call("OnLineAuthorization"), -2005);
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Не прошел платёж в МТС (нет такого номера телефона) (23) Нет номера");
        ExpectProperties(driver_, {{"TextStr", ""}, {"AuthState", "0"}});
    }

    const std::string Start = FormatDateTime("yymmddhhnnss", Now());

private:
    std::string Moment() const {
        return PadLeft(driver_.GetText("TransDate") + ' ' + driver_.GetText("TransTime"), ' ', 21);
    }

    static std::string Slip(char phase, const std::string& moment, const std::string& authCode) {
        return Format(
            "            МАГАЗИН             \r\n"
            "       ID кассы KASSA007        \r\n"
            "            Слип № %s            \r\n"
            "\r\n"
            "Дата, время%s\r\n"
            "Оплата услуг оператора ООО Связь\r\n"
            "Номер телефона        9161234567\r\n"
            "Лицевой счёт               LS-55\r\n"
            "\r\n"
            "Оплачено              103.53 руб\r\n"
            "Комиссия                2.53 руб\r\n"
            "Зачислено             101.00 руб\r\n"
            "%s\r\n"
            "ПОДПИСЬ\r\n"
            "              __________________\r\n"
            "            Спасибо             \r\n",
            std::string{phase}, moment, authCode);
    }

    Driver& driver_;
    Behaviour behaviour_ = Behaviour::Approves;
    std::string firstSlip_;
    std::string firstMoment_;
};

const ProtocolData kOSMP{
    .Protocol = kProtocol,
    .Connect = [](Driver& driver) { return std::make_unique<Terminal>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 2},
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 3},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2004, .Seconds = 3},
              // It names no transaction, so it may be another's, and tells nothing of this one.
              {.Does = Behaviour::AnswersGarbage, .Code = -2004, .Seconds = 3},
              {.Does = Behaviour::AnswersLate, .Code = -2004, .MoneyRequests = 0, .Seconds = 2}},
    .ChangedSettings = OneOperator(),
    // The terminal refuses a number that it was not given.
    .WithoutCard =
        {{.Type = kServicePayment,
          .Code = -10000,
          .Arrange =
              [](Driver&, OutsideSystem& outside) {
                  static_cast<Terminal&>(outside).Answer(Answer({{0, "E"}, {105, "Нет номера"}, {195, "23"}}));
              },
          .Sum = 101}},
    // The second is the account that the terminal answered with.
    .PaidWith = {kTestAccount, "LS-55"},
};

JOIN_FAILURE_TABLE(OSMP, kOSMP);
JOIN_CALLS_DURING_WAITS(OSMP, kOSMP);

class OSMP : public Test {
protected:
    Driver driver{kProtocol};
    Terminal terminal{driver};
};

TEST_F(OSMP, PreparationTellsTheHostAboutTheChosenOperator) {
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1020);
    EXPECT_EQ(driver.TrySet("OperationType", 0), -1020);

    driver.Operator.Expect("Операторы").Press("Добавить...").Press("OK");
    driver.Operator.Expect("Свойства оператора").Set("Название:", "Свет").Press("OK");
    EXPECT_EQ(driver.Call("ShowPropertiesOperators"), 0);
    driver.Operator.Expect("Выберите оператора").CheckText("Свет").Pick("Связь");
    EXPECT_EQ(PreparePayment(driver), 0);
    ExpectProperties(driver, {{"ServiceOperator", "ООО Связь"},
                              {"Mask", "##########"},
                              {"SumWareCode", "S1"},
                              {"CommissionWareCode", "C1"},
                              {"NeedAccount", "-1"},
                              {"NeedSumm", "-1"},
                              {"AuthorizationType", "1"},
                              {"TransType", "13"},
                              {"AuthState", "1"}});

    driver.SetProtocolSettings({{"OperatorsCount", "0"}});
    EXPECT_EQ(PreparePayment(driver), -1032);
    CreateEmptyFile(driver.PathAC() + "$int__o$.007");
    EXPECT_EQ(PreparePayment(driver), -2002);
    driver.Set("PathDB", driver.PathDB() + "missing");
    EXPECT_EQ(PreparePayment(driver), -1001);
    EXPECT_EQ(driver.Call("BeginReport"), 0);
    EXPECT_EQ(PreparePayment(driver), -10);
}

TEST_F(OSMP, TheBookingRepeatsThePermissionWhateverTheHostWritesBetween) {
    const std::string longest(17, '7');
    driver.SetProtocolSettings(
        OneOperator("AccountTransmission=1;FixedValue=FIX;CommissionType=0;CommissionAddition=0;"));
    terminal.Answer(Answer({{0, "E"}, {178, longest}}));
    terminal.Answer(Answer({{195, "30"}}));
    ASSERT_EQ(CheckPayment(driver, 100, longest), 0) << "the code 00 outweighs the status";

    driver.SetProtocolSettings({{"OperatorsCount", "0"}});
    driver.Set({{"Sum", 100}, {"Commission", 0}, {"Account", "1"}});
    EXPECT_EQ(driver.Report(0), 0);
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0) << "the status A outweighs the code";
    ExpectRequest(terminal.Requests().at(0), terminal.Start, {{6, "FIX"}, {69, "97,5"}, {93, "C"}, {178, longest}});
    ExpectRequest(terminal.Requests().at(1), terminal.Start, {{6, "FIX"}, {69, "97,5"}, {93, "P"}, {178, longest}});
    EXPECT_THAT(driver.Slip(), IsSupersetOf({"Оплата услуг оператора ООО Связь", "Оплачено              100.00 руб"}));
}

TEST_F(OSMP, WhatDoesNotFitIsNotSent) {
    const struct {
        const char* Operator;
        double Sum;
        std::string Account;
        int Code;
    } cases[] = {
        {"", 101, std::string(20, '7'), -1033},
        {"AccountTransmission=1;", 101, std::string(18, '7'), -1033},
        {"AccountTransmission=2;", 101, kTestAccount, -2000},
        {"Code=123;", 101, kTestAccount, -1032},
        {"FixedValue=123456789012345678;", 101, kTestAccount, -1032},
        {"", 9.99, kTestAccount, -1019},
        {"MaxSum=1e11;AddReqSum=1e11;", 1234567890.12, kTestAccount, -2000},
    };
    driver.Set("ResponseTimeout", 1);
    for (const auto& c : cases) {
        driver.SetProtocolSettings(OneOperator(c.Operator));
        EXPECT_EQ(CheckPayment(driver, c.Sum, c.Account), c.Code) << c.Operator;
        EXPECT_EQ(driver.GetInt("AuthState"), 0);
    }
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
}

TEST_F(OSMP, TransactionNumbersRunUntilTheShiftEnds) {
    const auto nextNumber = [&] {
        terminal.Answer(Answer());
        driver.Set("TerminalNumber", 7);
        EXPECT_EQ(CheckPayment(driver), 0);
        return terminal.Requests().back().substr(1, 4);
    };
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_EQ(nextNumber(), "   2");
    driver.Reopen();
    EXPECT_EQ(driver.Report(1, {{}}), 0);
    EXPECT_EQ(nextNumber(), "   3");
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_EQ(nextNumber(), "   2");
}

TEST_F(OSMP, AnArchiveThatIsTheExchangeFolderUnderAnotherSpellingIsRefused) {
    // Its copy of a withdrawn request would be booked after all.
    char shortName[MAX_PATH];
    ASSERT_GT(GetShortPathNameA(driver.PathAC().c_str(), shortName, sizeof shortName), 0u);
    ASSERT_NE(shortName, driver.PathAC());
    for (const std::string& spelling :
         {StringReplaceAll(driver.PathAC(), "\\", "/"), std::string(shortName), driver.PathAC() + ".\\"}) {
        SCOPED_TRACE(spelling);
        driver.Set("PathDB", spelling);
        EXPECT_EQ(PreparePayment(driver), -1011);
    }
    driver.Set("PathDB", driver.PathDB());
    EXPECT_EQ(PreparePayment(driver), 0);
}

}  // namespace
