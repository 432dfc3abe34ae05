#include <thread>

#include "common/KmxFileUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/standins/ScriptedPad.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/ServicePayments.h"

using namespace testing;
using namespace verifone;
using namespace std::string_literals;

namespace {

using Fields = std::map<int, std::string>;

std::string Record(const Fields& fields) {
    std::string record = std::string(198, ' ') + "\r\n";
    for (const auto& [position, text] : fields) record.replace(position - 1, text.size(), text);
    return record;
}

std::string Checked(std::string record) {
    int check = 0;
    for (int i = 0; i < 197; ++i) check ^= (i % 7) | static_cast<unsigned char>(record[i]);
    record[197] = static_cast<char>(0x30 + (check & 0x0F));
    return record;
}

std::string Request(Fields fields) {
    fields.insert({{124, "001"}, {127, "p"}, {128, "T0000001"}, {140, "M123"}, {156, "1"}});
    return Checked(Record(fields));
}

// The request as the driver wrote it at a moment of its own: that moment is taken from `sent`.
std::string Stamped(std::string expected, const std::string& sent) {
    expected.replace(81, 12, sent.substr(81, 12));
    return Checked(expected);
}

const std::string kSaleRequest = Request({{6, "R"}, {30, kTestTrack}, {70, "12345"}, {94, "0"}});

std::string Answer(Fields fields = {}) {
    fields.insert({{1, "A0042"},
                   {7, kTestCard},
                   {82, "050324140509"},
                   {95, "17"},
                   {97, "A1B2C3"},
                   {106, "ОДОБРЕНО"},
                   {122, "VI"},
                   {128, "T0000001"},
                   {140, "M123"},
                   {155, "0"},
                   {159, "123456789012"}});
    return Record(fields);
}

class Bank : public OutsideSystem, public FolderClient {
public:
    explicit Bank(Driver& driver) : FolderClient(driver.PathAC(), "$int__i$.001", "$int__o$.001"), driver_(driver) {
        driver.Set({{"EnablePINIdentif", false}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
        driver.SetProtocolSettings({{"TerminalID", "T0000001"}, {"MerchN", "M123"}, {"CodePage", "0"}});
        // As the client does: the amount, the transaction type and the terminal number.
        EchoFields({{70, 12}, {94, 1}, {124, 3}});
    }

    void ConfirmCard() { driver_.Operator.Expect("Реквизиты совпадают с данными").Press("Да"); }

    void Arrange(Behaviour behaviour) override {
        const bool answers = behaviour == Behaviour::Approves || behaviour == Behaviour::Refuses;
        driver_.Set("ResponseTimeout", answers ? 30 : 2);
        ConfirmCard();
        switch (behaviour) {
            case Behaviour::Approves: return Answer(::Answer());
            case Behaviour::Refuses: return Answer(::Answer({{1, "D"}, {106, "НЕТ СРЕДСТВ"}, {155, "6"}}));
            case Behaviour::IsAbsent: return;
            // Nor are the two cancellations that follow answered.
            case Behaviour::StaysSilent:
                for (int i = 0; i < 3; ++i) StaySilent();
                return;
            case Behaviour::CutsAnswerShort: return Answer(::Answer().substr(0, 199));
            case Behaviour::AnswersGarbage: return Answer(std::string(300, '\xFE'));
            // The sale's approval comes while the driver's cancellation waits, which is answered no more than the
            // one after it.
            case Behaviour::AnswersLate:
                AnswerLate(::Answer());
                for (int i = 0; i < 2; ++i) StaySilent();
                return;
        }
    }

    int Pay() override { return driver_.Sale(123.45, kTestTrack); }
    int MoneyRequests() const override {
        return std::ranges::count_if(Requests(), [](const std::string& request) { return request[93] == '0'; });
    }
    // Once it has served a payment for communication services, each request with its message.
    std::string Received() const override { return Joined(Messages.empty() ? Requests() : Messages); }

    // A payment for communication services: the client keeps the driver's message, writes its own and then the record.
    void PaysService() {
        driver_.SetProtocolSettings({{"OperatorsCount", "1"}, {"Operator1", TestOperator("Commission=0;")}});
        React([this](const std::string& request) -> std::optional<std::string> {
            Messages.push_back(request);
            Messages.push_back(FileContent(driver_.PathAC() + "$int_pi$.001"));
            WriteStrToFile(driver_.PathAC() + "$int_po$.001", "MBDP\n\0\0\0\0\0\0\0\1\0\0\0"s + "018:77\x1C");
            return Record({{1, "A"}, {97, "AUTH1"}, {128, "T0000001"}, {140, "M123"}, {155, "0"}, {159, "  77"}});
        });
    }

    std::vector<std::string> Messages;
    bool CopiesNothing() override {
        Echo({});
        return true;
    }
    void RemoveLeftovers() override { FolderClient::RemoveLeftovers(); }

    void CheckApproved() override {
        EXPECT_THAT(Requests(), ElementsAre(kSaleRequest));
        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "A1B2C3"},      {"ReferenceNumber", "123456789012"},
            {"TransDate", "05.03.2024"}, {"TransTime", "14:05:09"},
            {"MsgNumber", "42"},         {"TerminalID", "T0000001"},
            {"MerchNumber", "M123"},     {"ResponseCode", "0"},
            {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  " ID терм.: T0000001 \r\n"
                  " Торг. точка: M123  \r\n"
                  "\r\n"
                  "05.03.24 14:05:09   \r\n"
                  "              №00001\r\n"
                  "Ввод карты ридером\r\n"
                  "************5678  VI\r\n"
                  "\r\n"
                  "ОПЛАТА    123.45 руб\r\n"
                  "RRN:    123456789012\r\n"
                  "\r\n"
                  "КОД ОТВЕТ 0 ОДОБРЕНО\r\n"
                  "\r\n"
                  "Код автор.:   A1B2C3\r\n"
                  "\r\n"
                  "ПОДПИСЬ КЛИЕНТА\r\n"
                  "  __________________\r\n"
                  "\r\n"
                  "ПОДПИСЬ КАССИРА\r\n"
                  "  __________________\r\n"
                  "      Спасибо       \r\n");
        EXPECT_THAT(FindFiles(driver_.PathAC() + "*"), IsEmpty());
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Запрос отклонен банком (6) НЕТ СРЕДСТВ");
        EXPECT_THAT(driver_.GetText("TextStr"),
                    EndsWith("ОТКАЗАНО\r\n\r\nПОДПИСЬ КАССИРА\r\n  __________________\r\n"));
    }

private:
    Driver& driver_;
};

void PaysService(Driver&, OutsideSystem& outside) {
    static_cast<Bank&>(outside).PaysService();
}

const ProtocolData kMasterABG{
    .Protocol = 18,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10006},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 2},
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 6},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2004, .Seconds = 2},
              // Its garbage names another operation: the sale stands unanswered, and the driver's cancellation is not
              // taken.
              {.Does = Behaviour::AnswersGarbage, .Code = -2004, .Seconds = 4},
              {.Does = Behaviour::AnswersLate, .Code = -2004, .Seconds = 6}},
    .ChangedSettings = {{"OperatorsCount", "1"},
                        {"Operator1", TestOperator()},
                        {"TerminalID", "T9"},
                        {"MerchN", "M9"},
                        {"GenerateFinReport", "0"},
                        {"ShowErrorPrompt", "-1"},
                        {"CodePage", "0"},
                        {"PINPadProps",
                         "PortNumber=2\2PortSpeed=1200\2MasterKey=3\2WorkKey=0A\2IdleMessage=i\2WelcomeMessage1=a\2"
                         "WelcomeMessage2=b\2WelcomeMessage3=c\2BINS=4*|1||\0035*|2||\3\2"}},
    .FormCaption = "Параметры АС \"Мастер-Банк\"",
    // A refund for which the host read no card goes out with none, and the bank refuses it.
    // So does a payment for which the host wrote no account, after one for which it did.
    .WithoutCard = {{.Type = 1, .Code = -10006, .Answer = Behaviour::Refuses, .AfterPay = true},
                    {.Type = kServicePayment, .Code = 0, .Arrange = PaysService, .Sum = 101}},
    .PaidWith = {kTestAccount},
    .WithCard = CardlessOperation{.Type = kServicePayment,
                                  .Code = 0,
                                  .Arrange = PaysService,
                                  .More = {{"Account", kTestAccount}},
                                  .Sum = 101},
};

class MasterABG : public Test {
protected:
    Driver driver{18};
    Bank bank{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(MasterABG, kMasterABG);
JOIN_CALLS_DURING_WAITS(MasterABG, kMasterABG);

TEST_F(MasterABG, ARefundNamesTheSalesReference) {
    bank.ConfirmCard();
    bank.Answer(Answer());
    ASSERT_EQ(driver.Authorize(1, 10, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", "123456789012"}}), 0);
    const std::string sent = bank.Requests().back();
    EXPECT_TRUE(std::ranges::all_of(sent.substr(81, 12), [](char ch) { return ch >= '0' && ch <= '9'; }));
    EXPECT_EQ(sent,
              Stamped(Request({{6, "R"}, {30, kTestTrack}, {70, "1000"}, {94, "R"}, {164, "123456789012"}}), sent));
    EXPECT_TRUE(driver.GetBool("NeedReferenceNumber"));
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "123456789012");

    // Cut to its field, a longer one would name another sale.
    EXPECT_EQ(driver.Authorize(1, 10, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", "1234567890123"}}), -1012);
    EXPECT_EQ(bank.Requests().size(), 1u);

    bank.ConfirmCard();
    bank.Answer(Answer());
    ASSERT_EQ(driver.Authorize(2, 10, {{"DataTrack2", kTestTrack}}), 0);
    EXPECT_EQ(bank.Requests().back(), Request({{6, "R"}, {30, kTestTrack}, {70, "1000"}, {94, "A"}}));
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "") << "A cancellation names nothing";
    EXPECT_THAT(driver.Slip(), Contains(StartsWith("ОТМЕНА ОПЛАТЫ")));

    driver.Operator.Expect("Реквизиты совпадают с данными").Press("Нет");
    EXPECT_EQ(bank.Pay(), -5);
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
}

TEST_F(MasterABG, AnUnansweredSaleIsCancelledByTheDriver) {
    const std::string padKey = "1122334455667788";
    const ScriptedPad pad(
        Opened('1', "HELLO",
               {{DataFrame("Z62." + kTestCard + FS + padKey + "0404NSUM 123.45" + FS + "PIN" + FS + "123.45 123.45"),
                 ACK + DataFrame("71.00401" + kTestPINBlock)},
                {ACK, ""}}));
    driver.SetProtocolSettings({{"TerminalID", "T0000001"},
                                {"MerchN", "M123"},
                                {"CodePage", "0"},
                                {"PINPadProps", Format("PortNumber=%d\2MasterKey=1\2WorkKey=%s\2IdleMessage=HELLO\2"
                                                       "WelcomeMessage1=SUM [SUM]\2WelcomeMessage2=PIN\2"
                                                       "WelcomeMessage3=[SUM] [SUM]\2BINS=",
                                                       pad.Port(), padKey)}});
    driver.Set({{"EnablePINIdentif", true}, {"EnableSignIdentif", false}, {"ResponseTimeout", 2}});
    bank.ConfirmCard();
    driver.Operator.Expect("Введите пин-код");
    bank.StaySilent();
    bank.Answer(Answer({{1, "A0043"}}));

    EXPECT_EQ(bank.Pay(), -2003);
    EXPECT_EQ(driver.Description(), "Не получен ответ от Банка, транзакция отменена");
    EXPECT_THAT(driver.Slip(), IsEmpty());
    ASSERT_THAT(bank.Requests(), SizeIs(2));
    const std::string sale = Request({{6, "R"}, {30, kTestTrack}, {70, "12345"}, {94, "0"}, {179, kTestPINBlock}});
    EXPECT_EQ(bank.Requests()[0], sale);
    EXPECT_EQ(bank.Requests()[1], Request({{6, "R"}, {30, kTestTrack}, {70, "12345"}, {94, "A"}, {179, kTestPINBlock}}))
        << "The PIN is asked once";
    EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Не получен ответ от АС. Попытка отмены транзакции..."));
}

TEST_F(MasterABG, TwoUnansweredCancellationsCallForTheBank) {
    // The slip of this sale shows nothing of the one before.
    bank.ConfirmCard();
    bank.Answer(Answer({{1, "D"}, {155, "6"}}));
    driver.Operator.Expect("Запрос отклонен банком").Press("ОК");
    ASSERT_EQ(bank.Pay(), -10006);

    driver.Set("ResponseTimeout", 2);
    bank.ConfirmCard();
    for (int i = 0; i < 3; ++i) bank.StaySilent();
    EXPECT_EQ(bank.Pay(), -2004);
    EXPECT_EQ(driver.Description(), "Не получен ответ от Банка, отмена транзакции не прошла");
    EXPECT_EQ(driver.Prompt(), "Необходимо связаться со службой технической поддержки банка");
    EXPECT_THAT(bank.Requests(), SizeIs(4));
    EXPECT_THAT(driver.Slip(), Contains("************5678    "));
    EXPECT_THAT(driver.Slip(), Contains("RRN:                "));
    EXPECT_THAT(driver.Slip(), Contains("КОД ОТВЕТА          "));
    EXPECT_THAT(driver.GetText("TextStr"),
                EndsWith("ОТКАЗАНО\r\nПОЗВОНИТЕ В БАНК\r\n\r\nПОДПИСЬ КАССИРА\r\n  __________________\r\n"));

    // A cancellation that cannot be written ends as one that is not answered.
    bank.RemoveLeftovers();
    bank.ConfirmCard();
    bank.React([&](const std::string&) -> std::optional<std::string> {
        CreateEmptyFile(driver.PathAC() + "$int__o$.001");
        return std::nullopt;
    });
    EXPECT_EQ(bank.Pay(), -2004);
    EXPECT_EQ(driver.Description(), "Не получен ответ от Банка, отмена транзакции не прошла");
    EXPECT_THAT(driver.Slip(), Contains("ПОЗВОНИТЕ В БАНК"));
}

TEST_F(MasterABG, TheSalesLateAnswerNeverEndsTheCancellation) {
    driver.Set("ResponseTimeout", 2);
    bank.ConfirmCard();
    bank.AnswerLate(Answer());
    bank.StaySilent();
    bank.StaySilent();
    EXPECT_EQ(bank.Pay(), -2004);
    EXPECT_EQ(driver.Description(), "Не получен ответ от Банка, отмена транзакции не прошла");
    ASSERT_THAT(bank.Requests(), SizeIs(3));
    EXPECT_EQ(bank.Requests()[1][93], 'A');

    // The approval is kept apart, also after the next preparation, and the next sale is its own.
    const std::vector<std::string> late = FindFiles(driver.PathDB() + "$int__o$.001.late-*");
    ASSERT_THAT(late, SizeIs(1));
    EXPECT_THAT(FileContent(driver.PathDB() + late[0]), AllOf(StartsWith("A0042"), HasSubstr("12345")));
    EXPECT_THAT(driver.Log(),
                HasSubstr("(запрос: операция A, сумма 12345, терминал 001; ответ: операция 0, сумма 12345"));
    bank.ConfirmCard();
    bank.Answer(Answer({{97, "B2"}}));
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_EQ(driver.GetText("AuthCode"), "B2");
    EXPECT_THAT(FindFiles(driver.PathDB() + "*.late-*"), ElementsAre(late[0]));
}

class MasterPayment : public MasterABG {
protected:
    MasterPayment() {
        driver.SetProtocolSettings({{"OperatorsCount", "1"},
                                    {"Operator1", TestOperator("Commission=0;")},
                                    {"TerminalID", "T0000001"},
                                    {"MerchN", "M123"}});
        // Its payment record is its own: it repeats neither the amount nor the stage nor the terminal number.
        bank.Echo({});
    }

    // The client reads the message, writes its own and then the record.
    void Answers(const std::string& message, const std::string& record) {
        bank.React([this, message, record](const std::string&) -> std::optional<std::string> {
            Messages.push_back(FileContent(driver.PathAC() + "$int_pi$.001"));
            WriteStrToFile(driver.PathAC() + "$int_po$.001", "MBDP\n\0\0\0\0\0\0\0\1\0\0\0"s + message);
            return record;
        });
    }

    static std::string Message(const std::string& fields) {
        return "MBDP\n\0\0\0"s + static_cast<char>(fields.size()) + "\0\0\0\1\0\0\0"s + fields;
    }

    std::vector<std::string> Messages;
};

const std::string kSep = "\x1C";
const std::string kFirstAnswer = "018:77" + kSep + "019:E19" + kSep + "014:ДОБРО ПОЖАЛОВАТЬ" + kSep + "015:R15" + kSep +
                                 "075:T75" + kSep + "079:МТС" + kSep + "999:x" + kSep;
std::string PaymentAnswer(const std::string& session = "  77") {
    return Record({{1, "A"}, {97, "AUTH1"}, {128, "T0000001"}, {140, "M123"}, {155, "0"}, {159, session}});
}

TEST_F(MasterPayment, BothCallsWithTheirSlips) {
    Answers(kFirstAnswer, PaymentAnswer());
    ASSERT_EQ(CheckPayment(driver), 0) << driver.Description();
    ASSERT_THAT(bank.Requests(), SizeIs(1));
    const std::string first = bank.Requests()[0];
    EXPECT_EQ(first, Stamped(Request({{70, "10100"}, {94, "P"}, {159, "1111111111"}}), first));
    EXPECT_THAT(Messages, ElementsAre(Message("070:12" + kSep + "071:" + kTestAccount + kSep + "018:1111111111" + kSep +
                                              "029:C" + kSep)));
    EXPECT_EQ(driver.GetInt("AuthState"), 2);
    EXPECT_THAT(driver.Slip(), IsSupersetOf({"Оплата наличными", "Сумма     101.00 руб", "Телефон:  9161234567",
                                             "№ счета:            ", "ДОБРО ПОЖАЛОВАТЬ", "Дом. оператор    МТС",
                                             "ЕСПП код         E19", "ЕСПП чек         R15", "ЕСПП те T75.T0000001",
                                             "Подтвердите проведен", "ПОДПИСЬ КЛИЕНТА"}));

    // What the host writes between the two calls is not posted.
    driver.Set("Sum", 500.0);
    Answers("018:77" + kSep, PaymentAnswer());
    driver.Operator.Expect("Чек подписан клиентом?").Press("Да");
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0) << driver.Description();
    const std::string second = bank.Requests()[1];
    EXPECT_EQ(second, Stamped(Request({{70, "10100"}, {94, "U"}, {159, "77"}}), second));
    EXPECT_EQ(Messages[1], Message("070:12" + kSep + "071:" + kTestAccount + kSep + "018:77" + kSep + "029:C" + kSep +
                                   "019:E19" + kSep));
    EXPECT_EQ(driver.GetInt("AuthState"), 0);
    EXPECT_THAT(driver.Slip(), IsSupersetOf({"Успешная транзакция", "       Связь        ",
                                             "Услуги связи:       ", "          101.00 руб", "ПОДПИСЬ КАССИРА"}));
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
    EXPECT_THAT(FindFiles(driver.PathDB() + "*"), UnorderedElementsAre("$int__o$.001", "$int_pi$.001", "$int_po$.001"));

    // The next customer's slip shows none of the texts of this one's.
    Answers("018:77" + kSep, PaymentAnswer());
    ASSERT_EQ(CheckPayment(driver), 0);
    EXPECT_THAT(driver.Slip(), AllOf(Not(Contains("ДОБРО ПОЖАЛОВАТЬ")), Not(Contains(HasSubstr("МТС"))),
                                     Not(Contains(HasSubstr("E19")))));
}

TEST_F(MasterPayment, SessionsAndAccountsThatDoNotFit) {
    Answers(kFirstAnswer, PaymentAnswer("78"));
    EXPECT_EQ(CheckPayment(driver), -2007);
    EXPECT_EQ(driver.Description(), "Некорректный номер сессии в ABG-файле");
    EXPECT_EQ(driver.GetInt("AuthState"), 0);

    for (const std::string& account : {std::string(21, '9'), "916" + kSep + "999:x"}) {
        EXPECT_EQ(CheckPayment(driver, 101, account), -1033);
        EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
    }
    driver.SetProtocolSettings(
        {{"OperatorsCount", "1"}, {"Operator1", TestOperator("Commission=0;AccountTransmission=1;")}});
    Answers("018:77" + kSep + "060:" + std::string(24, '8') + kSep, PaymentAnswer());
    EXPECT_EQ(CheckPayment(driver, 101, std::string(24, '8')), 0) << driver.Description();
    EXPECT_THAT(Messages.back(), HasSubstr("060:" + std::string(24, '8') + kSep));
}

// The client's message of the first answer, written a moment after its record.
std::jthread MessageAfterTheRecord(Driver& driver) {
    return std::jthread([&driver] {
        Sleep(1500);
        WriteStrToFile(driver.PathAC() + "$int_po$.001", "MBDP\n\0\0\0\0\0\0\0\1\0\0\0"s + kFirstAnswer);
    });
}

TEST_F(MasterPayment, TheAnswerWaitsForItsMessageAndAnUnansweredPaymentTakesItsOwnMessageBack) {
    // The record comes first, and its message a moment later.
    std::jthread message;
    bank.React([&](const std::string&) -> std::optional<std::string> {
        message = MessageAfterTheRecord(driver);
        return PaymentAnswer();
    });
    ASSERT_EQ(CheckPayment(driver), 0) << driver.Description();
    EXPECT_THAT(driver.Slip(), Contains("ДОБРО ПОЖАЛОВАТЬ"));

    // A client that takes the record alone and does not answer.
    driver.Set("ResponseTimeout", 2);
    bank.StaySilent();
    driver.Operator.Expect("Чек подписан клиентом?").Press("Да");
    ASSERT_EQ(driver.Call("OnLineAuthorization"), -2004);
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
    EXPECT_THAT(FileContent(driver.PathDB() + "$int_pi$.001"), HasSubstr("018:77"));
    // Nothing is left to fail the next preparation, whose request nobody takes.
    EXPECT_EQ(CheckPayment(driver), -2003);
}

// A client that refuses may leave its message out, as the record alone decides a refusal.
TEST_F(MasterPayment, ARefusalWithoutItsMessageIsDecidedAndLeavesNothingBehind) {
    driver.Set("ResponseTimeout", 10);
    bank.Answer(Record({{1, "D"}, {106, "НЕТ СРЕДСТВ"}, {155, "6"}, {159, "1111111111"}}));
    driver.Operator.Expect("Запрос отклонен банком").Press("ОК");
    EXPECT_EQ(CheckPayment(driver), -10006) << driver.Description();
    EXPECT_THAT(driver.Description(), EndsWith("НЕТ СРЕДСТВ"));
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
    Answers(kFirstAnswer, PaymentAnswer());
    EXPECT_EQ(CheckPayment(driver), 0) << driver.Description();
}

TEST_F(MasterPayment, ALateAnswersMessageGoesWithItAndIsNeverTheNextPayments) {
    driver.Set("ResponseTimeout", 2);
    bank.StaySilent();
    ASSERT_EQ(CheckPayment(driver, 100), -2004);

    // The first payment's answer comes with its message beside the second one's request. The client then takes that
    // request, and writes its own message a while after its record.
    driver.Set("ResponseTimeout", 10);
    std::jthread message;
    driver.Operator.ExpectProgress("Запрашивается разрешение платежа. Ожидание ответа. Подождите...").Do([&](auto&) {
        WriteStrToFile(driver.PathAC() + "$int_po$.001", "MBDP\n\0\0\0\0\0\0\0\1\0\0\0"s + "018:55" + kSep);
        WriteStrToFile(
            driver.PathAC() + "$int__o$.001",
            Record({{1, "A"}, {70, "10000"}, {94, "P"}, {97, "AUTH0"}, {124, "001"}, {155, "0"}, {159, "55"}}));
        bank.React([&](const std::string&) -> std::optional<std::string> {
            for (int waited = 0; FileExists(driver.PathAC() + "$int__o$.001") && waited < 5000; waited += 20) Sleep(20);
            message = MessageAfterTheRecord(driver);
            return PaymentAnswer();
        });
    });
    EXPECT_EQ(CheckPayment(driver), 0) << driver.Description();
    EXPECT_THAT(driver.Slip(), Contains("ДОБРО ПОЖАЛОВАТЬ"));
    const std::vector<std::string> late = FindFiles(driver.PathDB() + "*.late-*");
    ASSERT_THAT(late, UnorderedElementsAre(StartsWith("$int__o$.001.late-"), StartsWith("$int_po$.001.late-")));
    // Under the answer's time, as one exchange.
    EXPECT_EQ(late[0].substr(12), late[1].substr(12));
    const std::string& lateMessage = late[0].starts_with("$int_po$") ? late[0] : late[1];
    EXPECT_THAT(FileContent(driver.PathDB() + lateMessage), HasSubstr("018:55"));
}

// Read as any dBase reader would: the header's sizes, the fields' descriptors, then the records.
struct DbfTable {
    explicit DbfTable(const std::string& bytes) {
        const auto word = [&](size_t at) {
            return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
        };
        const size_t count = word(4) | word(6) << 16, headerSize = word(8), recordSize = word(10);
        for (size_t at = 32; bytes[at] != '\r'; at += 32) {
            Fields.push_back({bytes.substr(at, bytes.find('\0', at) - at), bytes[at + 11],
                              static_cast<unsigned char>(bytes[at + 16])});
        }
        for (size_t i = 0; i < count; ++i) {
            std::map<std::string, std::string> record;
            size_t at = headerSize + i * recordSize + 1;
            for (const auto& field : Fields) {
                record[field.Name] = bytes.substr(at, field.Width);
                at += field.Width;
            }
            Records.push_back(record);
        }
    }
    struct Field {
        std::string Name;
        char Type;
        size_t Width;
    };
    std::vector<Field> Fields;
    std::vector<std::map<std::string, std::string>> Records;
};

TEST_F(MasterABG, TheFinancialReportHasTheReferences) {
    const auto record = [](const char* reference, const char* code = "0") {
        return Driver::Properties{{"RepResponseCode", code},
                                  {"RepCardNumber", "************5678"},
                                  {"RepCardExpDate", "01.08.2027"},
                                  {"RepSum", 19.99},
                                  {"RepAuthCode", "A1B2C3"},
                                  {"RepMsgNumber", 42},
                                  {"RepTransDate", "05.03.2024"},
                                  {"RepTransTime", "9:05:09"},
                                  {"RepTransType", 0},
                                  {"RepReferenceNumber", reference}};
    };
    // The host's journal holds its payments for communication services too, which are no card operations.
    Driver::Properties payment = record("5");
    payment.insert(payment.end(), {{"RepTransType", 13}, {"RepCardNumber", ""}, {"RepCardExpDate", ""}});
    ASSERT_EQ(driver.Report(0, {record(" 123456789012 ,x"), payment, record(""), record("1", "4")}), 0)
        << driver.Description();
    const DbfTable table(FileContent(driver.PathAC() + "R0000001.001"));
    ASSERT_THAT(table.Fields, SizeIs(10));
    EXPECT_EQ(table.Fields[9].Name, "TXN_RRN");
    EXPECT_EQ(table.Fields[9].Type, 'N');
    EXPECT_EQ(table.Fields[9].Width, 12u);
    ASSERT_THAT(table.Records, SizeIs(2));
    EXPECT_EQ(table.Records[0].at("TXN_RRN"), "123456789012");
    EXPECT_EQ(table.Records[1].at("TXN_RRN"), std::string(12, ' '));
    EXPECT_EQ(table.Records[0].at("AMOUNT"), "1999        ");

    for (const char* reference : {"12345678901A", "1234567890123"}) {
        EXPECT_EQ(driver.Report(0, {record(reference)}), -2000) << reference;
        EXPECT_EQ(driver.Call("ResetState"), 0);
    }
}
