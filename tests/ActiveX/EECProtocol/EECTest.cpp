#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/ServicePayments.h"

using namespace testing;

namespace {

constexpr int kProtocol = 13;
const std::string kPassword = "P4ssw0rd123";
const std::string kAuthID = "A1B2C3D4E5";
const std::string kCredentials = "12345678USER00000001" + kPassword + kAuthID;
const std::string kCheck = "1612" + kCredentials + "10100~~~~" + "9161234567~~~~~" + "~~~~~~~~~15" + "K1~~~~~~";
const std::string kConfirmation = "06~~~~~~~~~15K1~~~~~~";
const std::string kDecline = "02~~~~~~~~~~0~~~~~~~~";
const std::string kConfirm = "Подтверждение платежа клиентом";

std::string CheckAnswer(const std::string& code = "00", const std::string& account = "",
                        const std::string& provider = "ООО Связь-Юг") {
    return code + "ESPP0001" + "TRX-0000000000000042" + PadRight(account, ' ', 11) + PadRight(provider, ' ', 30);
}

std::string ConfirmAnswer(const std::string& code = "00", const std::string& transaction = "TRX-0000000000000043") {
    return code + PadRight(transaction, ' ', 20);
}

class Client : public OutsideSystem, public FolderClient {
public:
    explicit Client(Driver& driver)
        : FolderClient({{Folder(driver, "INPUT\\"), "12345678.txt", Folder(driver, "OUTPUT\\")}}), driver_(driver) {
        driver.SetProtocolSettings({{"OperatorsCount", "1"},
                                    {"Operator1", TestOperator()},
                                    {"TerminalID", "12345678"},
                                    {"Username", "USER00000001"},
                                    {"Password", kPassword},
                                    {"AuthID", kAuthID},
                                    {"DeleteTimeout", "1500"}});
        driver.Set({{"ECRReceiptNumber", 15},
                    {"Cashier", "K1"},
                    {"CharLineLength", 32},
                    {"SlipHeader", "МАГАЗИН"},
                    {"SlipFooter", "Спасибо"},
                    {"ResponseTimeout", 3}});
    }

    static std::string Folder(Driver& driver, const std::string& name) {
        const std::string folder = driver.PathAC() + name;
        ForceDirectories(folder);
        return folder;
    }

    // The check is answered, unless nobody is there; the customer confirms, and the confirmation goes as asked.
    void Arrange(Behaviour behaviour) override {
        if (behaviour == Behaviour::IsAbsent) return;
        Answer(CheckAnswer());
        driver_.Operator.Expect(kConfirm).Press("Да");
        switch (behaviour) {
            case Behaviour::Approves: return Answer(ConfirmAnswer());
            case Behaviour::Refuses: return Answer(ConfirmAnswer("21"));
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return StaySilent();
            case Behaviour::CutsAnswerShort: return Answer("0");
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: return Answer(std::string(300, '\xFE'));
        }
    }

    int Pay() override {
        if (const int code = CheckPayment(driver_)) return code;
        firstSlip_ = driver_.GetText("TextStr");
        return driver_.Call("OnLineAuthorization");
    }

    int MoneyRequests() const override { return std::ranges::count(Requests(), kConfirmation); }
    std::string Received() const override { return Joined(Requests()); }
    // Its answer repeats nothing of the request.
    bool CopiesNothing() override { return true; }
    void RemoveLeftovers() override { FolderClient::RemoveLeftovers(); }

    void CheckApproved() override {
        EXPECT_THAT(Requests(), ElementsAre(kCheck, kConfirmation));
        ExpectProperties(driver_, {{"ResponseCode", "00"},
                                   {"ReferenceNumber", "ESPP0001"},
                                   {"AuthCode", "TRX-0000000000000043"},
                                   {"TerminalID", "12345678"},
                                   {"Account", kTestAccount},
                                   {"Commission", "2,53"},
                                   {"NeedAccount", "0"},
                                   {"AuthState", "0"}});
        EXPECT_EQ(firstSlip_, Slip("КАССИРА", "TRX-0000000000000042"));
        EXPECT_EQ(driver_.GetText("TextStr"), Slip("КЛИЕНТА", "TRX-0000000000000043"));
        EXPECT_THAT(FindFiles(driver_.PathAC() + "INPUT\\*"), IsEmpty());
        EXPECT_THAT(FindFiles(driver_.PathAC() + "OUTPUT\\*"), IsEmpty());
        EXPECT_THAT(FindFiles(driver_.PathDB() + "*"), UnorderedElementsAre("12345678.1.res", "12345678.2.res"));
        EXPECT_EQ(FileContent(driver_.PathDB() + "12345678.1.res"), CheckAnswer());
        EXPECT_EQ(driver_.Call("OnLineAuthorization"), -2005);
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "терминал не активен (21)");
        ExpectProperties(driver_, {{"TextStr", ""}, {"ResponseCode", "21"}, {"AuthState", "0"}});
    }

private:
    static std::string Slip(const std::string& copy, const std::string& transaction) {
        return "            МАГАЗИН             \r\n"
               "         КОПИЯ " +
               copy +
               "          \r\n"
               "ООО Связь-Юг\r\n"
               "Номер телефона        9161234567\r\n"
               "Номер платежа ЕСПП      ESPP0001\r\n"
               "Номер транзакции                \r\n" +
               PadLeft(transaction, ' ', 32) +
               "\r\n"
               "\r\n"
               "Оплачено              103.53 руб\r\n"
               "Комиссия                2.53 руб\r\n"
               "Зачислено             101.00 руб\r\n"
               "\r\n"
               "ПОДПИСЬ\r\n"
               "              __________________\r\n"
               "            Спасибо             \r\n";
    }

    Driver& driver_;
    std::string firstSlip_;
};

const ProtocolData kEEC{
    .Protocol = kProtocol,
    .Connect = [](Driver& driver) { return std::make_unique<Client>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 2},
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 3},
              {Behaviour::CutsAnswerShort, -10000},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"OperatorsCount", "1"},
                        {"Operator1", TestOperator()},
                        {"Req1Code", "17"},
                        {"Req2Code", "07"},
                        {"TerminalID", "12345678"},
                        {"Username", "USER00000001"},
                        {"Password", kPassword},
                        {"AuthID", kAuthID},
                        {"DeleteTimeout", "700"},
                        {"FirstSlipAfterFirstRequest", "0"},
                        {"UserStr", "Без акцепта\x08Ждите"},
                        {"Errors",
                         "00:хорошо\x08"
                         "21:плохо\x08"}},
    .FormCaption = "Параметры АС \"Элком Электроник Коммерц: Прием платежей\"",
    .MoreSecrets = {kPassword, kAuthID},
    // The service, not the driver, judges a payment without a number; none from before goes out.
    .WithoutCard = {{.Type = kServicePayment,
                     .Code = 0,
                     .Arrange = [](Driver&,
                                   OutsideSystem& outside) { static_cast<Client&>(outside).Answer(CheckAnswer()); },
                     .Sum = 101}},
    .PaidWith = {kTestAccount},
};

JOIN_FAILURE_TABLE(EEC, kEEC);
JOIN_CALLS_DURING_WAITS(EEC, kEEC);

class EEC : public Test {
protected:
    Driver driver{kProtocol};
    Client client{driver};

    int Confirm(const std::string& answer = ConfirmAnswer(), const char* button = "Да") {
        client.Answer(answer);
        driver.Operator.Expect(kConfirm).Press(button);
        return driver.Call("OnLineAuthorization");
    }
};

TEST_F(EEC, PreparationChoosesTheOperatorAndRefusesLeftovers) {
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1020);
    EXPECT_EQ(PreparePayment(driver), 0);
    ExpectProperties(driver, {{"ServiceOperator", "ООО Связь"},
                              {"Mask", "##########"},
                              {"NeedAccount", "-1"},
                              {"AuthorizationType", "1"},
                              {"TransType", "13"},
                              {"AuthState", "1"}});
    for (const char* folder : {"INPUT\\", "OUTPUT\\"}) {
        CreateEmptyFile(driver.PathAC() + folder + "12345678.txt");
        EXPECT_EQ(PreparePayment(driver), -2002) << folder;
        DeleteFileA((driver.PathAC() + folder + "12345678.txt").c_str());
    }
    driver.SetProtocolSettings({{"OperatorsCount", "0"}});
    EXPECT_EQ(PreparePayment(driver), -1032);
    EXPECT_EQ(driver.Call("BeginReport"), 0);
    EXPECT_EQ(PreparePayment(driver), -10);
}

TEST_F(EEC, WhatDoesNotFitItsFieldIsNotSent) {
    const struct {
        const char* Operator;
        double Sum;
        std::string Account;
        int Code;
    } cases[] = {
        {"", 101, std::string(16, '7'), -1033},
        {"Code=123;", 101, kTestAccount, -1032},
        {"MaxSum=1e11;AddReqSum=1e11;", 10000000, kTestAccount, -1019},
    };
    for (const auto& c : cases) {
        driver.SetProtocolSettings(OneOperator(c.Operator));
        EXPECT_EQ(CheckPayment(driver, c.Sum, c.Account), c.Code) << c.Operator;
        EXPECT_EQ(driver.GetInt("AuthState"), 0);
    }
    EXPECT_THAT(client.Requests(), IsEmpty());

    // The largest that fits, and a cashier whose name is cut.
    driver.SetProtocolSettings(OneOperator("MaxSum=1e11;AddReqSum=1e11;CommissionType=0;Commission=0;"));
    driver.Set("Cashier", "Иванова-Петрова");
    client.Answer(CheckAnswer());
    EXPECT_EQ(CheckPayment(driver, 9999999.99, std::string(15, '5')), 0);
    EXPECT_THAT(client.Requests(),
                ElementsAre("1612" + kCredentials + "999999999" + std::string(15, '5') + "~~~~~~~~~15Иванова-"));
}

TEST_F(EEC, TheCheckAnswerNamesTheProviderAndTheAccount) {
    const struct {
        std::string Answer;
        int Code;
        std::string Description;
        std::vector<std::string> Lines;
    } cases[] = {
        {CheckAnswer("16"), 0, "", {"ООО Связь-Юг"}},
        {CheckAnswer("00", "LS-55"), 0, "", {"Номер телефона        9161234567", "Лицевой счёт               LS-55"}},
        {CheckAnswer().substr(0, 41), 0, "", {"ООО Связь"}},
        {CheckAnswer("00", "", ""), 0, "", {"ООО Связь"}},
        {CheckAnswer("21"), -10000, "терминал не активен (21)", {}},
        {CheckAnswer("77"), -10000, "Ошибка АС (77)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        client.Answer(c.Answer);
        if (c.Code) driver.Operator.Expect(c.Description).Press("ОК");
        EXPECT_EQ(CheckPayment(driver), c.Code);
        driver.Operator.Verify();
        if (c.Code) {
            EXPECT_EQ(driver.Description(), c.Description);
            EXPECT_EQ(driver.GetText("TextStr"), "");
        } else {
            EXPECT_EQ(driver.GetInt("AuthState"), 2);
            EXPECT_THAT(driver.Slip(), IsSupersetOf(c.Lines));
            EXPECT_EQ(driver.Slip().size(), 15u + (c.Lines.size() - 1));
        }
        client.RemoveLeftovers();
    }
}

TEST_F(EEC, TheConfirmationKeepsWhatTheCheckGave) {
    driver.SetProtocolSettings({{"FirstSlipAfterFirstRequest", "0"}});
    client.Answer(CheckAnswer("00", "LS-55"));
    ASSERT_EQ(CheckPayment(driver), 0);
    EXPECT_EQ(driver.GetText("TextStr"), "");
    EXPECT_EQ(driver.GetText("Account"), "LS-55");

    driver.SetProtocolSettings({{"OperatorsCount", "1"}, {"Operator1", TestOperator("Code=99;FullName=Другой;")}});
    driver.Set({{"Account", kTestAccount}, {"ReferenceNumber", "R"}, {"Sum", 5000}});
    ASSERT_EQ(Confirm(ConfirmAnswer("00", std::string(19, '9'))), 0);
    EXPECT_THAT(driver.Slip(), IsSupersetOf({"ООО Связь-Юг", "Номер телефона        9161234567",
                                             "Лицевой счёт               LS-55", "Номер платежа ЕСПП      ESPP0001",
                                             "Номер транзакции               0", "Зачислено             101.00 руб",
                                             "Платёж принят без акцепта.", "Возможна задержка зачисления пла"}));
    ExpectProperties(driver, {{"Account", "LS-55"}, {"ReferenceNumber", "ESPP0001"}});
}

TEST_F(EEC, TheConfirmationAnswerIsJudgedByTheList) {
    const struct {
        std::string Answer;
        int Code;
        std::string Description;
        std::string AuthCode;
    } cases[] = {
        {"00", 0, "", "TRX-0000000000000042"},
        {ConfirmAnswer("00", "TRX-9"), 0, "", "TRX-9"},
        {ConfirmAnswer("00", ""), 0, "", ""},
        {ConfirmAnswer("16"), -10000, "Ошибка АС (16)", ""},
        {ConfirmAnswer("99"), -10000, "общая ошибка} (99)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        client.Answer(CheckAnswer());
        ASSERT_EQ(CheckPayment(driver), 0);
        client.Answer(c.Answer);
        driver.Operator.Expect(kConfirm).Press("Да");
        if (c.Code) driver.Operator.Expect(c.Description).Press("ОК");
        EXPECT_EQ(driver.Call("OnLineAuthorization"), c.Code);
        driver.Operator.Verify();
        if (!c.Code) {
            EXPECT_EQ(driver.GetText("AuthCode"), c.AuthCode);
        }
        EXPECT_EQ(driver.Description(), c.Code ? c.Description : "Ошибок нет");
        EXPECT_EQ(driver.GetInt("AuthState"), 0);
    }
}

TEST_F(EEC, TheCustomersRefusalIsSentAndNotWaitedFor) {
    client.Answer(CheckAnswer());
    ASSERT_EQ(CheckPayment(driver), 0);
    driver.Operator.Expect(kConfirm).Press("Нет");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -5);
    EXPECT_EQ(driver.GetInt("AuthState"), 0);
    EXPECT_EQ(FileContent(driver.PathAC() + "INPUT\\12345678.txt"), kDecline);
    // Until the client has taken it, and its answer has been removed.
    EXPECT_EQ(PreparePayment(driver), -2002);
    client.Answer("00");
    for (int i = 0; i < 100 && FindFiles(driver.PathAC() + "OUTPUT\\*").empty(); ++i) Sleep(50);
    EXPECT_THAT(client.Requests(), ElementsAre(kCheck, kDecline));
    EXPECT_EQ(PreparePayment(driver), -2002);
    client.RemoveLeftovers();
    EXPECT_EQ(PreparePayment(driver), 0);
}

TEST_F(EEC, ARequestNotTakenIsWithdrawnWithoutItsSecrets) {
    driver.SetProtocolSettings({{"DeleteTimeout", "50"}});
    EXPECT_EQ(CheckPayment(driver), -2003);
    EXPECT_THAT(FindFiles(driver.PathAC() + "INPUT\\*"), IsEmpty());
    std::string concealed = kCheck;
    concealed.replace(24, 21, 21, '*');
    EXPECT_EQ(FileContent(driver.PathDB() + "12345678.1.req"), concealed);
}

// Its answers repeat nothing of the request, so that a confirmation that comes late is read as the next check's
// answer. Its copy in PathDB may be all that is left of a payment that the system posted: no preparation deletes it.
TEST_F(EEC, ALateConfirmationsCopyIsKeptByTheNextPreparations) {
    client.Answer(CheckAnswer());
    ASSERT_EQ(CheckPayment(driver), 0);
    client.AnswerLate(ConfirmAnswer("00", "TRX-POSTED-LATE"));
    driver.Operator.Expect(kConfirm).Press("Да");
    ASSERT_EQ(driver.Call("OnLineAuthorization"), -2004);

    // The next check is taken and not answered; the late confirmation comes in its place.
    client.StaySilent();
    EXPECT_EQ(CheckPayment(driver), 0) << driver.Description();
    EXPECT_EQ(PreparePayment(driver), 0);

    std::vector<std::string> kept;
    for (const std::string& name : FindFiles(driver.PathDB() + "12345678.1.res.*")) {
        kept.push_back(FileContent(driver.PathDB() + name));
    }
    EXPECT_THAT(kept, UnorderedElementsAre(CheckAnswer(), ConfirmAnswer("00", "TRX-POSTED-LATE")));
}

TEST_F(EEC, TheEditorChangesTheListAtOnce) {
    driver.Operator.Expect("Параметры АС").Press("Коды ошибок...").Press("Отмена");
    driver.Operator.Expect("Свойства оператора").Set("", "00:хорошо\r\n55:a:b\r\n56").Press("OK");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    EXPECT_EQ(driver.ProtocolSettings().Value("Errors"),
              "00:хорошо\x08"
              "55:a\x08"
              "56:\x08");

    client.Answer(CheckAnswer("55"));
    driver.Operator.Expect("a (55)").Press("ОК");
    EXPECT_EQ(CheckPayment(driver), -10000);

    driver.SetProtocolSettings({{"Errors", ""}});
    client.Answer(CheckAnswer("21"));
    driver.Operator.Expect("Ошибка АС (21)").Press("ОК");
    EXPECT_EQ(CheckPayment(driver), -10000);
}

}  // namespace
