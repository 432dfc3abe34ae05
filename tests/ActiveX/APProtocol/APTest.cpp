/*
 * Pays for a service through protocol 34 against a local TLS server, and checks the requests'
 * text, the result codes, the slip and the stored settings. Network adapts that server to the
 * shared tables, which reach it through kData; the fixture below uses the plain Server and queues
 * replies for each test. Both depend on Server's constructor, which points the driver at the
 * test's address before any payment is made.
 */
#include "common/KmxStrUtils.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/ServicePayments.h"
#include "tests/support/WaitTable.h"

using namespace testing;

namespace {

constexpr int kAbsolutPlat = 34;
// The fraction has one to three digits, so both 12:00:00.5Z and 12:00:00.057Z match.
constexpr char kDatePattern[] = "\\d\\d\\d\\d-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d\\d?\\d?Z";

// Without an id the whole element is left out, not sent empty, which lets tests show what the
// driver does when an answer names none.
HttpReply Reply(const std::string& code, const std::string& id = {}) {
    const std::string idElement = id.empty() ? "" : "<SystemTransactionId>" + id + "</SystemTransactionId>";
    return HttpReply::Body(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Response "
        "xmlns=\"http://www.w3.org/2001/XMLSchema-instance\"><Code>" +
        code + "</Code>" + idElement + "</Response>");
}

// The request's text, with its moment taken out and checked.
std::string WithoutDate(const HttpRequest& request) {
    // The moment changes from run to run; with it replaced by a fixed word, the rest of the body
    // can be compared in full.
    const std::string date = StrBetween(request.Body, "<Date>", "</Date>");
    EXPECT_THAT(date, MatchesRegex(kDatePattern));
    return StringReplaceAll(request.Body, date, "DATE");
}

std::string PaymentRequest(const std::string& amount = "101.0", const std::string& transaction = "2") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
           "<AgentPayRequest xmlns=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
           "<ServiceID>12</ServiceID>\r\n"
           "<AgentTransactionID>" +
           transaction +
           "</AgentTransactionID>\r\n"
           "<Number>9161234567</Number>\r\n"
           "<Amount>" +
           amount +
           "</Amount>\r\n"
           "<Date>DATE</Date>\r\n"
           "<Add></Add>\r\n"
           "</AgentPayRequest>\r\n";
}

// The server on this test's address, and the settings that lead there.
class Server : public HttpServer {
public:
    explicit Server(Driver& driver) : HttpServer(Tls, 777) {
        driver.SetProtocolSettings(OneOperator());
        driver.SetProtocolSettings({{"URL", TcpServer::OwnAddress()}});
        // The slip expected in CheckApproved is laid out for these 32 columns.
        driver.Set({{"ResponseTimeout", 30}, {"CharLineLength", 32}});
    }

    std::vector<std::string> Pages() const {
        std::vector<std::string> pages;
        for (const HttpRequest& request : Requests()) pages.push_back(request.Path());
        return pages;
    }
};

// The tables see the OutsideSystem side, which arranges a behaviour, pays and checks the outcome,
// while the inherited server answers the driver.
class Network : public OutsideSystem, public Server {
public:
    explicit Network(Driver& driver) : Server(driver), driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    void Arrange(Behaviour behaviour) override {
        const bool absent = behaviour == Behaviour::IsAbsent;
        // The address is written on each call, so a driver that was sent to the absent host is led
        // back here by the next behaviour.
        driver_.SetProtocolSettings({{"URL", absent ? "127.255.255.254" : TcpServer::OwnAddress()}});
        // Silence is waited out in full, hence the short time-out; the matching row of kData
        // allows 3 seconds for these 2.
        driver_.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 2 : 30);
        // The reply is built once and held by the handler, so a repeated request gets the same
        // answer.
        AnswerWith([reply = ReplyFor(behaviour)](const HttpRequest&) { return reply; });
    }

    int Pay() override { return CheckPayment(driver_); }

    // Only the payment page moves money; a request to the check page is not counted.
    int MoneyRequests() const override { return std::ranges::count(Pages(), "/AgentPay.aspx"); }
    // The qualifier is needed: a plain Received() would call this override again without end.
    std::string Received() const override { return HttpServer::Received(); }

    void CheckApproved() override {
        ASSERT_THAT(Pages(), ElementsAre("/AgentPay.aspx"));
        const HttpRequest request = Requests()[0];
        EXPECT_EQ(WithoutDate(request), PaymentRequest());
        EXPECT_EQ(request.Header("Accept"), "text/xml");
        EXPECT_EQ(request.Header("Content-Type"), "");
        // The code is a 64-bit number, too large for int: the low half holds the transaction
        // number, 2 here, and the high half a packed moment. With years counted from 1980 in bits
        // 25 and up, as in a DOS file date, 44 means 2024.
        const std::int64_t authCode = std::stoll(driver_.GetText("AuthCode"));
        EXPECT_EQ(authCode & 0xFFFFFFFF, 2);
        EXPECT_GT(authCode >> 32, (44 << 25));  // Later than 2024.
        ExpectProperties(driver_, {{"ReferenceNumber", "777001"}, {"AuthState", "0"}, {"NeedAccount", "0"}});
        // The slip must print the very moment the driver reports, so the expected text is built
        // from its properties and not from the clock.
        const std::string moment = driver_.GetText("TransDate") + ' ' + driver_.GetText("TransTime");
        // The payer's total is the sum plus the commission, 101.00 + 2.53 = 103.53, while the
        // request above carries 101.0 alone.
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "            МАГАЗИН             \r\n"
                  "         Номер кассы 1          \r\n"
                  "           Транз. № 2           \r\n"
                  "       ID операции 777001       \r\n"
                  "\r\n"
                  "Дата, время  " +
                      moment +
                      "\r\n"
                      "Опл. услуг оператора   ООО Связь\r\n"
                      "Номер телефона        9161234567\r\n"
                      "\r\n"
                      "Оплачено              103.53 руб\r\n"
                      "Комиссия                2.53 руб\r\n"
                      "Зачислено             101.00 руб\r\n"
                      "\r\n"
                      "     Платеж прошел успешно      \r\n"
                      "\r\n"
                      "ПОДПИСЬ\r\n"
                      "              __________________\r\n"
                      "            Спасибо             \r\n");
    }

    void CheckRefused() override {
        // The service's own code is kept in brackets after the driver's text. A refused payment
        // leaves no slip.
        EXPECT_EQ(driver_.Description(), "Попытка проведения платежа завершилась неудачей (PaymentError)");
        ExpectProperties(driver_, {{"TextStr", ""}, {"AuthState", "0"}});
    }

private:
    static HttpReply ReplyFor(Behaviour behaviour) {
        switch (behaviour) {
            case Behaviour::Approves: return Reply("PaymentSucceeded", "777001");
            case Behaviour::Refuses: return Reply("PaymentError", "777002");
            // The cut bytes come from a success, so a driver that trusted a partial answer would
            // report a payment here.
            case Behaviour::CutsAnswerShort: return HttpReply::CutShort(Reply("PaymentSucceeded").Bytes);
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            // The word for success is there but not as XML, so searching the text for it would not
            // be enough to pass.
            case Behaviour::AnswersGarbage: return HttpReply::Body("Code=PaymentSucceeded");
            default: return HttpReply::Silence();
        }
    }

    Driver& driver_;
};

// In the failure rows -2007 stands for each answer that could not be had or read, and -10000 for a
// refusal the service stated. The absent host must see no payment request at all.
const ProtocolData kData{
    .Protocol = kAbsolutPlat,
    .Connect = [](Driver& driver) { return std::make_unique<Network>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2007, .MoneyRequests = 0, .Seconds = 1},
              {.Does = Behaviour::StaysSilent, .Code = -2007, .Seconds = 3},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2007, .Seconds = 1},
              {.Does = Behaviour::AnswersGarbage, .Code = -2007, .Seconds = 1}},
    .ChangedSettings = {{"OperatorsCount", "1"}, {"Operator1", TestOperator()}, {"URL", "10.1.2.3"}},
    .FormCaption = "Параметры АС \"АбсолютПлат\"",
    // The service, not the driver, judges a payment without a number; none from before goes out.
    .WithoutCard = {{.Type = kServicePayment, .Code = 0, .Answer = Behaviour::Approves, .Sum = 101}},
    .PaidWith = {kTestAccount},
};

JOIN_FAILURE_TABLE(AbsolutPlat, kData);
JOIN_WAIT_TABLE(AbsolutPlat, (SlowAnswer{kData, [](Driver&, OutsideSystem& network, DWORD ms) {
                                             // The cast holds because kData.Connect creates a
                                             // Network and nothing else.
                                             static_cast<Network&>(network).DelayNext(std::chrono::milliseconds(ms));
                                         }}));
JOIN_CALLS_DURING_WAITS(AbsolutPlat, kData);

class AbsolutPlat : public Test {
protected:
    // The driver must be declared before the server, whose constructor already writes settings
    // into it.
    Driver driver{kAbsolutPlat};
    Server server{driver};
};

TEST_F(AbsolutPlat, AServiceWithCheckIsCheckedBeforeItIsPaid) {
    // Only the service is replaced. The URL set by the fixture stays in force, as the payments
    // below still arrive here.
    driver.SetProtocolSettings(OneOperator("Check=1;"));
    // The replies are used up in order: the first answers the check, the second the payment.
    server.Answer({Reply("Success"), Reply("PaymentSucceeded", "9")});
    EXPECT_EQ(CheckPayment(driver), 0);
    EXPECT_THAT(server.Pages(), ElementsAre("/Check.aspx", "/AgentPay.aspx"));
    EXPECT_EQ(WithoutDate(server.Requests()[0]),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<CheckRequest xmlns=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
              "<ServiceID>12</ServiceID>\r\n"
              "<Number>9161234567</Number>\r\n"
              "<Date>DATE</Date>\r\n"
              "<Add></Add>\r\n"
              "</CheckRequest>\r\n");

    const struct {
        std::string Code, Description;
    } refusals[] = {{"NumberNotFoundError", "Номер телефона/счета/заказа не найден (NumberNotFoundError)"},
                    {"Unheard", "Ошибка АС (Unheard)"}};
    // A code the driver knows gets its own text, an unknown one the general text; both keep the
    // code in brackets.
    for (const auto& refusal : refusals) {
        server.Answer({Reply(refusal.Code)});
        driver.Operator.Expect(refusal.Description).Press("ОК");
        EXPECT_EQ(CheckPayment(driver), -10000);
        EXPECT_EQ(driver.Description(), refusal.Description);
        EXPECT_EQ(driver.GetText("Commission"), "0");
    }
    // Each refused check adds one /Check.aspx with no payment after it, so nothing was paid for a
    // number the service rejected.
    EXPECT_THAT(server.Pages(), ElementsAre("/Check.aspx", "/AgentPay.aspx", "/Check.aspx", "/Check.aspx"));
}

TEST_F(AbsolutPlat, APendingPaymentIsSentAgainUntilItIsDecided) {
    server.Answer({Reply("PaymentPending", "41"), Reply("PaymentPending"), Reply("PaymentSucceeded")});
    EXPECT_EQ(CheckPayment(driver, 99.99), 0);
    const auto requests = server.Requests();
    ASSERT_THAT(requests, SizeIs(3));
    EXPECT_EQ(WithoutDate(requests[0]), PaymentRequest("99.99"));
    // The repeats match to the byte, date and transaction number included, so they name the same
    // payment and not a new one.
    EXPECT_EQ(requests[1].Body, requests[0].Body);
    EXPECT_EQ(requests[2].Body, requests[0].Body);
    // Only the first answer carried the id; later answers without one must not erase it.
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "41");

    // The next payment's answer names no id, so it has none.
    server.Answer({Reply("PaymentSucceeded")});
    EXPECT_EQ(CheckPayment(driver, 100), 0);
    // Three requests used up a single transaction number, so this payment is 3 and not 5.
    EXPECT_EQ(WithoutDate(server.Requests()[3]), PaymentRequest("100.0", "3"));
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "");
}

TEST_F(AbsolutPlat, APaymentStillPendingAfterTheTimeOutFails) {
    driver.Set("ResponseTimeout", 1);
    server.AnswerWith([](const HttpRequest&) { return Reply("PaymentPending", "41"); });
    EXPECT_EQ(CheckPayment(driver), -2004);
    // One second is shorter than the pause before a repeat, so the payment is asked about once and
    // fails undecided. The id and the authorization code stay readable, as the service may still
    // complete it.
    EXPECT_THAT(server.Requests(), SizeIs(1));
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "41");
    EXPECT_THAT(driver.GetText("AuthCode"), Not(IsEmpty()));
}

// A plain TEST is used because the fixture's Server would replace the list of services before it
// could be read.
TEST(AbsolutPlatServices, ANewDeviceHasTheBuiltInServices) {
    Driver fresh(kAbsolutPlat);
    const TStringList settings = fresh.ProtocolSettings();
    EXPECT_EQ(settings.Value("OperatorsCount"), "73");
    // Each service is one string whose fields end with the character 7. Check is stored there as
    // -1 or 0, though a host may also write 1, as the test with the check does.
    EXPECT_THAT(settings.Value("Operator1"), Optional(StartsWith("Code=2\7Name=Абсолютплат\7")));
    EXPECT_THAT(settings.Value("Operator1"),
                Optional(AllOf(HasSubstr("\7CommissionAddition=0\7"), HasSubstr("\7Mask=(###)###-##-##\7"),
                               EndsWith("Check=-1\7"))));
    EXPECT_THAT(settings.Value("Operator3"), Optional(EndsWith("Check=0\7")));
    EXPECT_THAT(settings.Value("Operator73"), Optional(StartsWith("Code=103\7Name=Yota\7")));

    // A host's text may leave the list empty.
    fresh.SetProtocolSettings({{"OperatorsCount", "0"}, {"URL", "10.1.2.3"}});
    // The URL is filled in here and the list is empty; below it is the other way round, so each
    // message has a single cause.
    EXPECT_EQ(PreparePayment(fresh), -1032);
    EXPECT_EQ(fresh.Description(), "Некорректные настройки платёжной системы Список операторов пуст!");
    fresh.SetProtocolSettings(OneOperator());
    fresh.SetProtocolSettings({{"URL", ""}});
    EXPECT_EQ(PreparePayment(fresh), -1032);
    EXPECT_EQ(fresh.Description(), "Некорректные настройки платёжной системы Не задан IP-адрес сервера!");

    // A registry without services gives them again.
    fresh.SetProtocolSettings({{"OperatorsCount", "0"}});
    fresh.Reopen();
    // An empty list is refused while the device stays open, but reading the stored settings anew
    // brings back all 73 services.
    EXPECT_EQ(fresh.ProtocolSettings().Value("OperatorsCount"), "73");
}

TEST_F(AbsolutPlat, ThePaymentIsTheOneThatWasPrepared) {
    server.Answer({Reply("PaymentSucceeded")});
    driver.Set("Sum", 101);
    ASSERT_EQ(PreparePayment(driver), 0);
    // The replacement differs in two ways that would show: code 77 would appear in the request,
    // and Check=1 would add a /Check.aspx before the payment.
    driver.SetProtocolSettings(OneOperator("Code=77;Name=Другой;FullName=Другой;Check=1;"));
    driver.Set("Account", kTestAccount);
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_THAT(server.Pages(), ElementsAre("/AgentPay.aspx"));
    EXPECT_THAT(server.Requests()[0].Body, HasSubstr("<ServiceID>12</ServiceID>"));
}

}  // namespace
