/*
 * Runs the protocol 20 driver against a TLS server that plays the payment service, and checks the
 * requests, result codes, driver fields and printed slip. Server sorts requests into those for the
 * configuration and those for a payment, and answers from what the test has set. Network puts it
 * behind the interface of the shared tables, while the GPLS fixture uses it directly. Writing
 * settings already makes the driver ask for the configuration, so an answer must be in place
 * before the call that meets it, and requests are counted as differences.
 */
#include <mutex>

#include "common/KmxStrUtils.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HostTimer.h"
#include "tests/support/ServicePayments.h"
#include "tests/support/WaitTable.h"

using namespace testing;
using namespace std::chrono_literals;

namespace {

constexpr int kGPLS = 20;
// The unescaped dot matches either sign of the zone offset, so both +03:00 and -03:00 pass. Digits
// are written one by one because GoogleTest's simple regular expressions, used on Windows, have no
// counts such as {4}.
constexpr char kDatePattern[] = "\\d\\d\\d\\d-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d.\\d\\d:\\d\\d";
// value becomes the operator's Commission, so a payment of 100.00 is sent with amount-in 98.00.
// min and max become MinSum and MaxSum.
constexpr char kOneProvider[] = "<provider id=\"12\" name=\"Связь\" value=\"2\" min=\"10\" max=\"15000\"/>";

std::string Document(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<response>" + inner + "</response>";
}

std::string Configuration(const std::string& providers, const std::string& version = "v1",
                          const std::string& error = "id=\"0\" message=\"OK\"") {
    return Document("<errors><error " + error + "/></errors><body>" + providers + "</body><extra><configuration>" +
                    version + "</configuration></extra>");
}

// The payment's answer, which repeats its transaction number.
std::string Payment(const std::string& status, const std::string& version = "v1", const std::string& error = "0") {
    // TRAN is a mark that Server::Reply swaps for the request's own number when it serves an
    // answer given to AnswerPayments.
    return Document("<errors><error id=\"" + error +
                    "\">Текст ошибки</error></errors><body><payment tran=\"TRAN\" status=\"" + status +
                    "\" id=\"P77\"/></body><extra><configuration>" + version + "</configuration></extra>");
}

bool IsConfiguration(const HttpRequest& request) {
    return request.Body.find("<body type=\"101\">") != std::string::npos;
}

// The server on this test's address. It answers a request for the configuration at any time.
class Server : public HttpServer {
public:
    explicit Server(Driver& driver) : HttpServer(Tls, 443) {
        // The answer function is set before the settings, because SetProtocolSettings below
        // already brings a request for the configuration. The members that Reply reads exist by
        // then, as they are initialised before the constructor's body runs.
        AnswerWith([this](const HttpRequest& request) { return Reply(request); });
        driver.Set({{"ResponseTimeout", 30}, {"CharLineLength", 32}});
        driver.SetProtocolSettings({{"URL", Url("/xml")}, {"Login", "kassa"}, {"Password", kTestPassword}});
    }

    void SetConfiguration(std::string answer) {
        const std::lock_guard lock(mutex_);
        configuration_ = std::move(answer);
    }
    void DelayConfiguration(std::chrono::milliseconds delay) {
        const std::lock_guard lock(mutex_);
        configurationDelay_ = delay;
    }
    void AnswerPayments(std::function<HttpReply(const HttpRequest&)> answer) {
        const std::lock_guard lock(mutex_);
        payment_ = std::move(answer);
    }
    int Configurations() const { return std::ranges::count_if(Requests(), IsConfiguration); }
    std::vector<HttpRequest> Payments() const {
        std::vector<HttpRequest> payments;
        for (const HttpRequest& request : Requests()) {
            if (!IsConfiguration(request)) payments.push_back(request);
        }
        return payments;
    }

private:
    HttpReply Reply(const HttpRequest& request) {
        // The lock is held while payment_ runs, and std::mutex is not recursive, so a function
        // given to AnswerPayments must not call this server's setters.
        const std::lock_guard lock(mutex_);
        if (IsConfiguration(request)) return HttpReply::Body(configuration_).After(configurationDelay_);
        if (!payment_) return HttpReply::Body(Payment("2"));
        HttpReply reply = payment_(request);
        const std::string tran = StrBetween(request.Body, "tran=\"", "\"");
        reply.Bytes = StringReplaceAll(reply.Bytes, "TRAN", tran);
        return reply;
    }

    std::mutex mutex_;
    std::string configuration_ = Configuration(kOneProvider);
    std::chrono::milliseconds configurationDelay_{};
    std::function<HttpReply(const HttpRequest&)> payment_;
};

std::function<HttpReply(const HttpRequest&)> Always(const HttpReply& reply) {
    // The reply is captured by value, since callers pass temporaries that are gone when a request
    // comes.
    return [reply](const HttpRequest&) { return reply; };
}

std::string WithoutDates(const std::string& body) {
    std::string text = body;
    for (std::string date; !(date = StrBetween(text, "date=\"", "\"")).empty();) {
        EXPECT_THAT(date, MatchesRegex(kDatePattern));
        text = StringReplaceAll(text, "date=\"" + date + "\"", "date=\"\"");
    }
    return text;
}

// One object is both the system that the tables break and the server that the driver talks to.
// Arrange has to come before Pay, since it sets the address, the time limit and the answer.
class Network : public OutsideSystem, public Server {
public:
    explicit Network(Driver& driver) : Server(driver), driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    void Arrange(Behaviour behaviour) override {
        const bool absent = behaviour == Behaviour::IsAbsent;
        // An absent server is a loopback address in place of the real one, so the case needs no
        // outside network. The address is written for the other behaviours too, which undoes an
        // earlier absence.
        driver_.SetProtocolSettings({{"URL", absent ? "https://127.255.255.254/xml" : Url("/xml")}});
        // Silence ends only by the driver's own limit, so the limit is cut from 30 to 2 for that
        // case and put back for the others.
        driver_.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 2 : 30);
        AnswerPayments(Always(ReplyFor(behaviour)));
    }

    int Pay() override { return CheckPayment(driver_, 100); }

    int MoneyRequests() const override { return Payments().size(); }
    // The qualified name is needed: a plain Received() would call this override again without end.
    std::string Received() const override { return HttpServer::Received(); }

    void CheckApproved() override {
        ASSERT_THAT(Payments(), SizeIs(1));
        const std::string body = Payments()[0].Body;
        const std::string tran = StrBetween(body, "tran=\"", "\"");
        // Only the low 32 bits hold the counter that the slip prints as number 2. A number such as
        // 21474836482, which is 5 * 2^32 + 2, gives 2 here whatever its upper part.
        EXPECT_EQ(std::stoll(tran) & 0xFFFFFFFF, 2);
        // tran is taken from the request itself, since its upper part is not known beforehand.
        // amount-in is the sum less the commission: 100.00 - 2.00 = 98.00.
        EXPECT_EQ(WithoutDates(body),
                  "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                  "<request version=\"1.0\" date=\"\" software=\"Remitra\">\r\n"
                  "<authorization term=\"1\" user=\"kassa\" password=\"" +
                      kTestPassword +
                      "\"></authorization>\r\n"
                      "<body type=\"1\">\r\n"
                      "<payment type=\"new\" tran=\"" +
                      tran +
                      "\" date=\"\" provider=\"12\" account=\"9161234567\" amount-in=\"98.00\" "
                      "amount-out=\"100.00\"></payment>\r\n"
                      "</body>\r\n"
                      "</request>\r\n");
        EXPECT_EQ(Payments()[0].Header("Content-Type"), "");
        ExpectProperties(driver_, {{"AuthCode", "P77"}, {"ReferenceNumber", tran}, {"AuthState", "0"}});
        const std::string moment = driver_.GetText("TransDate") + ' ' + driver_.GetText("TransTime");
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "            МАГАЗИН             \r\n"
                  "         Номер кассы 1          \r\n"
                  "           Транз. № 2           \r\n"
                  "\r\n"
                  "Дата, время  " +
                      moment +
                      "\r\n"
                      "Опл. услуг оператора       Связь\r\n"
                      "Номер телефона        9161234567\r\n"
                      "\r\n"
                      "Оплачено              100.00 руб\r\n"
                      "Комиссия                2.00 руб\r\n"
                      "Зачислено              98.00 руб\r\n"
                      "\r\n"
                      "        Платеж проведен         \r\n"
                      "\r\n"
                      "ПОДПИСЬ\r\n"
                      "              __________________\r\n"
                      "            Спасибо             \r\n");
    }

    void CheckRefused() override {
        // The refusal arrives as status 315 beside error id 0, so the text is chosen by the
        // status. TextStr must be empty: a refused payment leaves no slip.
        EXPECT_EQ(driver_.Description(), "Недостаточно средств на балансе дилера (315)");
        ExpectProperties(driver_, {{"TextStr", ""}, {"AuthState", "0"}});
    }

private:
    static HttpReply ReplyFor(Behaviour behaviour) {
        switch (behaviour) {
            case Behaviour::Approves: return HttpReply::Body(Payment("2"));
            case Behaviour::Refuses: return HttpReply::Body(Payment("315"));
            case Behaviour::CutsAnswerShort: return HttpReply::CutShort(Payment("2"));
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: return HttpReply::Body("status=2");
            default: return HttpReply::Silence();
        }
    }

    Driver& driver_;
};

// The four broken exchanges all give -2007, but only the absent server is listed with no money
// request, as there is nobody for the payment to reach. An answer that was read and means a
// refusal gives -10000.
const ProtocolData kData{
    .Protocol = kGPLS,
    .Connect = [](Driver& driver) { return std::make_unique<Network>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2007, .MoneyRequests = 0, .Seconds = 1},
              {.Does = Behaviour::StaysSilent, .Code = -2007, .Seconds = 3},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2007, .Seconds = 1},
              {.Does = Behaviour::AnswersGarbage, .Code = -2007, .Seconds = 1}},
    .ChangedSettings = {{"OperatorsCount", "1"},
                        {"Operator1", TestOperator()},
                        {"URL", "https://gpls.invalid/xml"},
                        {"Login", "kassa"},
                        {"Password", kTestPassword},
                        {"DefSumWareCode", "S7"},
                        {"DefCommissionWareCode", "C7"}},
    .FormCaption = "Параметры АС \"ГПЛС\"",
    // The service, not the driver, judges a payment without a number; none from before goes out.
    .WithoutCard = {{.Type = kServicePayment, .Code = 0, .Answer = Behaviour::Approves, .Sum = 101}},
    .PaidWith = {kTestAccount},
};

JOIN_FAILURE_TABLE(GPLS, kData);
// The cast is valid because kData's own Connect made this object as a Network, so the function has
// to stay paired with the same kData.
JOIN_WAIT_TABLE(GPLS, (SlowAnswer{kData, [](Driver&, OutsideSystem& network, DWORD ms) {
                                      static_cast<Network&>(network).DelayNext(std::chrono::milliseconds(ms));
                                  }}));
JOIN_CALLS_DURING_WAITS(GPLS, kData);

class GPLS : public Test {
protected:
    int Pay() { return CheckPayment(driver, 100); }

    // driver is declared first because members are built in that order and server's constructor
    // writes settings into it. They are destroyed in reverse, so the driver outlives the server.
    Driver driver{kGPLS};
    Server server{driver};
};

TEST_F(GPLS, TheConfigurationIsAskedForAtLoadAndForAnEmptyList) {
    EXPECT_GE(server.Configurations(), 1);
    // The fields are split by character 7. An octal escape takes up to three octal digits, so \7
    // must be followed by a letter or the end of the literal, as it is here.
    EXPECT_THAT(driver.ProtocolSettings().Value("Operator1"),
                Optional(StartsWith("Code=12\7Name=Связь\7MinSum=10\7MaxSum=15000\7Commission=2\7FullName=Связь\7"
                                    "CommissionType=1\7CommissionAddition=0\7")));
    int before = server.Configurations();
    driver.Reopen();
    EXPECT_EQ(server.Configurations(), before + 1);

    // The server has no providers for a while.
    server.SetConfiguration(Configuration(""));
    // This write asks for the configuration itself, so the server must have no providers at this
    // moment. Otherwise the list would be filled here and the preparation below would have nothing
    // to ask for.
    driver.SetProtocolSettings({{"OperatorsCount", "0"}});
    server.SetConfiguration(Configuration(kOneProvider + std::string("<provider id=\"14\" name=\"Свет\" value=\"0\" "
                                                                     "min=\"\" max=\"\"/>")));
    driver.Operator.Expect("Выберите оператора").Pick("Свет");
    before = server.Configurations();
    EXPECT_EQ(PreparePayment(driver), 0);
    EXPECT_EQ(server.Configurations(), before + 1);
    // Empty limits are not read as zero: min turns into 0,01 and max into 30000.
    EXPECT_THAT(driver.ProtocolSettings().Value("Operator2"),
                Optional(StartsWith("Code=14\7Name=Свет\7MinSum=0,01\7MaxSum=30000\7")));

    server.SetConfiguration(Configuration("", "", "id=\"60\" message=\"Терминал 1 не найден\""));
    driver.SetProtocolSettings({{"OperatorsCount", "0"}});
    // The description joins the driver's text for the error, the id in brackets and the server's
    // own message.
    EXPECT_EQ(PreparePayment(driver), -10000);
    EXPECT_EQ(driver.Description(), "Ошибка авторизации: терминал не найден (60) Терминал 1 не найден");
}

TEST_F(GPLS, APaymentThatNamesANewConfigurationFetchesItOnce) {
    const struct {
        const char* Version;
        int Configurations;
    } cases[] = {{"v1", 0}, {"", 0}, {"v2", 1}, {"v2", 0}};
    server.SetConfiguration(
        Configuration("<provider id=\"12\" name=\"Связь-2\" value=\"2\" min=\"\" max=\"\"/>", "v2"));
    // The rows share one driver and depend on their order. It holds v1 at first; v1 and an empty
    // version cause no request, the first v2 causes one, and the second none, as v2 has been taken
    // by then.
    for (const auto& c : cases) {
        server.AnswerPayments(Always(HttpReply::Body(Payment("2", c.Version))));
        ASSERT_EQ(PreparePayment(driver), 0);
        const int before = server.Configurations();
        driver.Set({{"Sum", 100}, {"Account", kTestAccount}});
        EXPECT_EQ(driver.Call("OnLineAuthorization"), 0) << c.Version;
        EXPECT_EQ(server.Configurations(), before + c.Configurations) << c.Version;
        // What was paid is printed, whatever the new configuration calls it.
        if (c.Configurations > 0) {
            EXPECT_THAT(driver.GetText("TextStr"), HasSubstr("оператора       Связь\r\n"));
        }
    }
    EXPECT_THAT(driver.GetText("TextStr"), HasSubstr("оператора     Связь-2\r\n"));
}

TEST_F(GPLS, AConfigurationThatFailsAfterThePaymentLeavesThePaymentAsItWas) {
    server.SetConfiguration("не XML");
    // v3 differs from the driver's v1 and sends it for a configuration that cannot be parsed. The
    // payment has already succeeded, so its result, its code and its slip must stay.
    server.AnswerPayments(Always(HttpReply::Body(Payment("2", "v3"))));
    EXPECT_EQ(Pay(), 0);
    EXPECT_EQ(driver.GetText("AuthCode"), "P77");
    EXPECT_THAT(driver.GetText("TextStr"), HasSubstr("Платеж проведен"));
    // The version was not followed, so it is asked for again.
    const int before = server.Configurations();
    EXPECT_EQ(Pay(), 0);
    EXPECT_EQ(server.Configurations(), before + 1);
}

TEST_F(GPLS, TheStateOfThePaymentDecides) {
    // The error id outweighs the status: error 31 refuses a payment whose status is 2. An answer
    // with no payment is a refusal with an empty code, while a missing errors section or an
    // unreadable payment gives -2007.
    const struct {
        std::string Answer;
        int Code;
        const char* Text;
    } cases[] = {
        {Payment("1"), 0, "Подтверждение на зачисление"},
        {Payment("2"), 0, "Платеж проведен"},
        {Payment("102"), -10000, "Платеж может быть проведен (102)"},
        {Document("<errors><error id=\"0\">OK</error></errors><body/>"), -10000, "Ошибка АС ()"},
        {Payment("2", "v1", "31"), -10000, "Ошибка авторизации: пользователь заблокирован (31) Текст ошибки"},
        {Document("<body><payment tran=\"1\" status=\"2\" id=\"P\"/></body>"), -2007,
         "Неверный формат файла ответа. Отсутствует секция <Errors>"},
        {Document("<errors><error id=\"0\"/></errors><body><payment tran=\"x\" status=\"2\"/></body>"), -2007,
         "Ошибка декодирования ответа сервера. "},
    };
    for (const auto& c : cases) {
        server.AnswerPayments(Always(HttpReply::Body(c.Answer)));
        if (c.Code <= -10000) driver.Operator.Expect(c.Text).Press("ОК");
        EXPECT_EQ(Pay(), c.Code) << c.Text;
        EXPECT_THAT(c.Code == 0 ? driver.GetText("TextStr") : driver.Description(), HasSubstr(c.Text));
    }
}

TEST_F(GPLS, AHostsTimerMeetsARunningPaymentWhileTheServerTakesItsTime) {
    server.AnswerPayments(Always(HttpReply::Body(Payment("2")).After(1500ms)));
    std::vector<int> codes;
    // Each tick makes three calls while the answer is held back for 1500 ms. About fifteen ticks
    // fit in, but nine codes, or three ticks, are enough to pass, which leaves room for a slow
    // machine.
    const HostTimer timer(100, [&] {
        for (const char* method : {"OnLineAuthorization", "PrepareOnLineAuthorization", "ServiceMenu"}) {
            codes.push_back(driver.Call(method));
        }
    });
    EXPECT_EQ(Pay(), 0);
    EXPECT_THAT(codes, AllOf(SizeIs(Ge(9u)), Each(-10)));
    EXPECT_THAT(server.Payments(), SizeIs(1));
}

// Every setting written asks the server for its configuration. A preparation that the host's timer makes meanwhile
// would apply the settings again, inside the first write, and ask a second time.
TEST_F(GPLS, ASettingsWriteIsTheOnlyOneToAskWhileItWaits) {
    server.DelayConfiguration(1500ms);
    const int before = server.Configurations();
    std::vector<std::pair<std::string, int>> calls;
    const HostTimer timer(100, [&] {
        if (calls.empty()) calls = InterruptDriver(driver);
    });
    driver.SetProtocolSettings({{"Login", "kassa2"}});
    // A timer that never fired would leave nothing to check below, so the list must not be empty.
    EXPECT_THAT(calls, Not(IsEmpty()));
    ExpectAllRefused(calls);
    EXPECT_EQ(server.Configurations(), before + 1);
    EXPECT_EQ(driver.GetInt("Protocol"), kGPLS);
}

TEST_F(GPLS, TheShiftEndsWithTheServersConfiguration) {
    int before = server.Configurations();
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_EQ(server.Configurations(), before + 1);

    // A list of which one provider cannot be read is not taken.
    server.SetConfiguration(Configuration(
        "<provider id=\"30\" name=\"Газ\" value=\"1\" min=\"\" max=\"\"/><provider id=\"31\" name=\"Вода\"/>"));
    EXPECT_EQ(driver.Report(0), -2007);
    EXPECT_THAT(driver.Description(), StartsWith("Ошибка декодирования ответа сервера. "));
    // Provider 31 has no value or limits. Provider 30 is readable but must not get in either: the
    // count stays 1 and the first operator is still 12.
    EXPECT_EQ(driver.ProtocolSettings().Value("OperatorsCount"), "1");
    EXPECT_THAT(driver.ProtocolSettings().Value("Operator1"), Optional(StartsWith("Code=12\7")));
}

}  // namespace
