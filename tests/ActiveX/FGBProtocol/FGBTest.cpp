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

constexpr int kProtocol = 14;
// Shift 12, slip 1, and the cash desk "001".
const std::string kCheckName = "00120000011.001";
const std::string kPaymentName = "00120000012.001";

std::string Answer(const std::string& error = "0;0", const std::string& field7 = "0") {
    return "AUTH-77;5;" + error + ";x;y;" + field7 + ";;;REF-778\r\n";
}

// A request line of the test operator's, whose moment must lie since `start`.
void ExpectRequest(const std::string& request, const std::string& start, const std::string& name, int step,
                   const std::string& account = kTestAccount, const std::string& reference = "") {
    const std::vector<std::string> fields = SplitByChars(request, ";");
    ASSERT_EQ(fields.size(), 12u) << request;
    EXPECT_THAT(fields[9], AllOf(SizeIs(14), Ge(start), Le(FormatDateTime("yyyymmddhhnnss", Now()))));
    EXPECT_EQ(request, Format("%s;%d;%s;12;0;10100;1;;;%s;M-77;%s\r\n", name, step, account, fields[9], reference));
}

class Client : public OutsideSystem, public FolderClient {
public:
    explicit Client(Driver& driver)
        : FolderClient({{Folder(driver, "Online\\IN\\"), "*.001", Folder(driver, "OUT\\")}}), driver_(driver) {
        driver.SetProtocolSettings({{"OperatorsCount", "1"},
                                    {"Operator1", TestOperator()},
                                    {"MerchNumber", "M-77"},
                                    {"DeleteTimeout", "1500"}});
        driver.Set({{"ECRSessionNumber", 12},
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

    // The check is answered, unless nobody is there; the payment goes as asked.
    void Arrange(Behaviour behaviour) override {
        if (behaviour != Behaviour::IsAbsent) Answer(::Answer());
        switch (behaviour) {
            case Behaviour::Approves: return Answer(::Answer());
            case Behaviour::Refuses: return Answer(::Answer("1;13"));
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return StaySilent();
            case Behaviour::CutsAnswerShort: return Answer("AUTH-77;5;0");
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: return Answer(std::string(300, '\xFE'));
        }
    }

    int Pay() override {
        if (const int code = CheckPayment(driver_)) return code;
        firstSlip_ = driver_.GetText("TextStr");
        firstMoment_ = Moment();
        return driver_.Call("OnLineAuthorization");
    }

    int MoneyRequests() const override {
        return std::ranges::count_if(Requests(), [](const std::string& request) { return request.find(";2;") < 16; });
    }
    std::string Received() const override { return Joined(Requests()); }
    // Its answer repeats nothing of the request.
    bool CopiesNothing() override { return true; }
    void RemoveLeftovers() override { FolderClient::RemoveLeftovers(); }

    void CheckApproved() override {
        ASSERT_THAT(Requests(), SizeIs(2));
        EXPECT_THAT(RequestNames(), ElementsAre(kCheckName, kPaymentName));
        ExpectRequest(Requests()[0], Start, kCheckName, 1);
        ExpectRequest(Requests()[1], Start, kPaymentName, 2, kTestAccount, "REF-778");
        ExpectProperties(driver_, {{"AuthCode", "AUTH-77"},
                                   {"ResponseCode", "0"},
                                   {"ReferenceNumber", "REF-778"},
                                   {"MerchNumber", "M-77"},
                                   {"TerminalID", ""},
                                   {"Commission", "2,53"},
                                   {"NeedAccount", "0"},
                                   {"AuthState", "0"}});
        EXPECT_EQ(firstSlip_, Slip('1', firstMoment_));
        EXPECT_EQ(driver_.GetText("TextStr"), Slip('2', Moment()));
        EXPECT_THAT(FindFiles(driver_.PathAC() + "Online\\IN\\*"), IsEmpty());
        EXPECT_THAT(FindFiles(driver_.PathAC() + "OUT\\*"), IsEmpty());
        EXPECT_THAT(FindFiles(driver_.PathDB() + "*"),
                    UnorderedElementsAre(kCheckName + ".res", kPaymentName + ".res"));
        EXPECT_EQ(FileContent(driver_.PathDB() + kPaymentName + ".res"), ::Answer());
        EXPECT_EQ(driver_.Call("OnLineAuthorization"), -2005);
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Неверный формат номера (13)");
        ExpectProperties(driver_, {{"TextStr", ""}, {"ResponseCode", "13"}, {"AuthState", "0"}});
    }

    const std::string Start = FormatDateTime("yyyymmddhhnnss", Now());

private:
    std::string Moment() const {
        return PadLeft(driver_.GetText("TransDate") + ' ' + driver_.GetText("TransTime"), ' ', 21);
    }

    static std::string Slip(char step, const std::string& moment) {
        return Format(
            "            МАГАЗИН             \r\n"
            "          ID кассы 001          \r\n"
            "      ID точки приема M-77      \r\n"
            "ID платежа             REF-778 %s\r\n"
            "\r\n"
            "Дата, время%s\r\n"
            "Оплата услуг оператора ООО Связь\r\n"
            "Номер телефона        9161234567\r\n"
            "\r\n"
            "Оплачено              103.53 руб\r\n"
            "Комиссия                2.53 руб\r\n"
            "Зачислено             101.00 руб\r\n"
            "Реквизиты платежа\r\n"
            "указаны правильно               \r\n"
            "              __________________\r\n"
            "             подпись плательщика\r\n"
            "\r\n"
            " Оплата услуг мобильной связи.  \r\n"
            "         ФГ \"Бюрократ\"          \r\n"
            "      Тел. тех. поддержки       \r\n"
            "            Спасибо             \r\n",
            std::string{step}, moment);
    }

    Driver& driver_;
    std::string firstSlip_;
    std::string firstMoment_;
};

const ProtocolData kFGB{
    .Protocol = kProtocol,
    .Connect = [](Driver& driver) { return std::make_unique<Client>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 2},
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 3},
              {Behaviour::CutsAnswerShort, -2000},
              {Behaviour::AnswersGarbage, -2000}},
    .ChangedSettings = {{"OperatorsCount", "1"},
                        {"Operator1", TestOperator()},
                        {"MerchNumber", "M-77"},
                        {"TerminalID", "A02"},
                        {"DeleteTimeout", "700"}},
    .FormCaption = "Параметры АС \"Бюрократ\"",
    // The service, not the driver, judges a payment without a number; none from before goes out.
    .WithoutCard = {{.Type = kServicePayment, .Code = 0, .Answer = Behaviour::Approves, .Sum = 101}},
    .PaidWith = {kTestAccount},
};

JOIN_FAILURE_TABLE(FGB, kFGB);
JOIN_CALLS_DURING_WAITS(FGB, kFGB);

class FGB : public Test {
protected:
    Driver driver{kProtocol};
    Client client{driver};
};

TEST_F(FGB, PreparationChoosesTheOperatorAndRefusesLeftovers) {
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1020);
    EXPECT_EQ(driver.TrySet("OperationType", 0), -1020);
    EXPECT_EQ(PreparePayment(driver), 0);
    ExpectProperties(driver, {{"ServiceOperator", "ООО Связь"},
                              {"Mask", "##########"},
                              {"SumWareCode", "S1"},
                              {"CommissionWareCode", "C1"},
                              {"NeedAccount", "-1"},
                              {"AuthorizationType", "1"},
                              {"TransType", "13"},
                              {"AuthState", "1"}});

    // Each preparation takes a slip number of its own, and so other names.
    CreateEmptyFile(driver.PathAC() + "OUT\\00120000021.001");
    EXPECT_EQ(PreparePayment(driver), -2002);
    CreateEmptyFile(driver.PathAC() + "Online\\IN\\00120000031.001");
    EXPECT_EQ(PreparePayment(driver), -2002);
    EXPECT_EQ(PreparePayment(driver), 0);

    driver.SetProtocolSettings({{"OperatorsCount", "0"}});
    EXPECT_EQ(PreparePayment(driver), -1032);
    driver.Set("PathDB", driver.PathDB() + "missing");
    EXPECT_EQ(PreparePayment(driver), -1001);
    EXPECT_EQ(driver.Call("BeginReport"), 0);
    EXPECT_EQ(PreparePayment(driver), -10);
}

TEST_F(FGB, AnAccountThatWouldShiftTheFieldsIsNotSent) {
    for (const std::string account : {"916;1234567", "9161234567\r", "916\n1234567"}) {
        EXPECT_EQ(CheckPayment(driver, 101, account), -1033);
        EXPECT_EQ(driver.GetInt("AuthState"), 0);
    }
    EXPECT_THAT(FindFiles(driver.PathAC() + "Online\\IN\\*"), IsEmpty());
    EXPECT_THAT(client.Requests(), IsEmpty());
}

TEST_F(FGB, TheAnswerTableJudgesTheErrorField) {
    const struct {
        std::string Answer;
        int Code;
        std::string Description;
        std::string ResponseCode;
        std::string Reference = "REF-778";
    } cases[] = {
        {Answer("0;7"), 0, "", "0"},
        {Answer("1;4"), -10000, "Не удалось отправить платёж в ФГ «Бюрократ» (4)", "4"},
        {Answer("1;-1"), -10000, "Оператор временно недоступен (-1)", "-1"},
        {Answer("1;11"), -10000, "Платёж в отложенной обработке (11)", "11"},
        {Answer("1;99"), -10000, "Ошибка АС (99)", "99"},
        // An error without a code is still an error.
        {Answer("1;0"), -10000, "Ошибка АС (0)", "0"},
        {Answer("1;x"), -2000, "", ""},
        {Answer("1;13", "1"), -2000, "", ""},
        // Only the first line counts, so that no line break reaches the payment request.
        {"AUTH;5;0;0;x;y;0;;;REF\r\n;MORE", 0, "", "0", "REF"},
        {"AUTH;5;0;0;x;y;0;;;REF\nMORE\r\n", 0, "", "0", "REF"},
        {"AUTH;5;0;0;x;y;0;;", 0, "", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        client.Answer(c.Answer);
        if (c.Code <= -10000) driver.Operator.Expect(c.Description).Press("ОК");
        EXPECT_EQ(CheckPayment(driver), c.Code);
        driver.Operator.Verify();
        if (c.Code == -2000) {
            EXPECT_THAT(driver.Description(), StartsWith("Файловая ошибка ("));
        } else {
            EXPECT_EQ(driver.GetText("ResponseCode"), c.ResponseCode);
            EXPECT_EQ(driver.Description(), c.Code ? c.Description : "Ошибок нет");
        }
        if (c.Code == 0) {
            EXPECT_EQ(driver.GetText("ReferenceNumber"), c.Reference);
        }
        EXPECT_EQ(driver.GetText("TextStr").empty(), c.Code != 0);
        // Whatever the answer, it leaves the folder.
        EXPECT_THAT(FindFiles(driver.PathAC() + "OUT\\*"), IsEmpty());
        driver.Set("OperationType", 0 + kServicePayment);
    }
}

TEST_F(FGB, ThePaymentRepeatsTheCheckWhateverTheHostWritesBetween) {
    client.Answer(Answer());
    client.Answer("AUTH-2;5;0;0;x;y;0;;;OTHER\r\n");
    ASSERT_EQ(CheckPayment(driver), 0);
    driver.SetProtocolSettings({{"OperatorsCount", "1"}, {"Operator1", TestOperator("Code=99;FullName=Другой;")}});
    driver.Set({{"Account", "111"}, {"ReferenceNumber", "R"}, {"Sum", 5000}});
    // Its copy of the answer cannot be written, which the payment does not notice; the answer stays for someone to see.
    ForceDirectories(driver.PathDB() + kPaymentName + ".res");
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0);

    ExpectRequest(client.Requests().at(1), client.Start, kPaymentName, 2, kTestAccount, "REF-778");
    ExpectProperties(driver, {{"Account", kTestAccount}, {"ReferenceNumber", "REF-778"}, {"AuthCode", "AUTH-2"}});
    EXPECT_THAT(driver.Slip(), IsSupersetOf({"ID платежа             REF-778 2", "Оплата услуг оператора ООО Связь",
                                             "Номер телефона        9161234567", "Зачислено             101.00 руб"}));
    EXPECT_THAT(FindFiles(driver.PathAC() + "OUT\\*"), ElementsAre(kPaymentName));
}

TEST_F(FGB, ARequestNotTakenIsWithdrawnToTheArchive) {
    driver.SetProtocolSettings({{"DeleteTimeout", "50"}});
    EXPECT_EQ(CheckPayment(driver), -2003);
    EXPECT_THAT(FindFiles(driver.PathAC() + "Online\\IN\\*"), IsEmpty());
    ExpectRequest(FileContent(driver.PathDB() + kCheckName + ".req"), client.Start, kCheckName, 1);
    EXPECT_EQ(driver.GetInt("AuthState"), 0);
}

TEST_F(FGB, TheEndOfTheShiftStartsTheNamesAgain) {
    const auto nextName = [&] {
        client.Answer(Answer());
        EXPECT_EQ(CheckPayment(driver), 0);
        return client.RequestNames().back();
    };
    EXPECT_EQ(nextName(), kCheckName);
    EXPECT_EQ(nextName(), "00120000021.001");
    driver.Reopen();
    driver.Set("ECRSessionNumber", 13);
    EXPECT_EQ(driver.Report(1), 0);
    EXPECT_EQ(nextName(), "00130000031.001");
    EXPECT_EQ(driver.Report(0), 0);
    driver.Reopen();
    driver.Set("ECRSessionNumber", 13);
    EXPECT_EQ(nextName(), "00130000011.001");
}

}  // namespace
