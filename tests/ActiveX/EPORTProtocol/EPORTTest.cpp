#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/StringList.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/ServicePayments.h"
#include "tests/support/WaitTable.h"

using namespace testing;

namespace {

constexpr int kEPort = 27;
constexpr char kRefusedUrl[] = "https://127.255.255.254/cp/fe";
constexpr char kQuestion[] = "Произвести пополнение?\r\nОператор: Связь\r\nСумма: 101";

HttpReply Coded(int code, const std::string& message = "Принято") {
    return HttpReply::Body(Format("code=%d\r\ncmsg=%s\r\n", code, message));
}

std::string Mode(const HttpRequest& request) {
    return request.Body.substr(0, request.Body.find('\r'));
}

// The service on this test's address, and the settings that lead there.
class Service : public HttpServer {
public:
    explicit Service(Driver& driver) : HttpServer(Tls, 443) {
        driver.SetProtocolSettings(OneOperator());
        driver.SetProtocolSettings({{"URLS", Url("/cp/fe") + "\2"},
                                    {"MerchNumber", "700100"},
                                    {"AgentCardNumber", "123456-78901"},
                                    {"PinCode", kTestPassword},
                                    {"StatusTimeout", "60"}});
        driver.Set({{"ResponseTimeout", 30}, {"CharLineLength", 32}});
    }

    std::vector<std::string> Modes() const {
        std::vector<std::string> modes;
        for (const HttpRequest& request : Requests()) modes.push_back(Mode(request));
        return modes;
    }
};

class Network : public OutsideSystem, public Service {
public:
    explicit Network(Driver& driver) : Service(driver), driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    void Arrange(Behaviour behaviour) override {
        const bool absent = behaviour == Behaviour::IsAbsent;
        driver_.SetProtocolSettings({{"URLS", absent ? kRefusedUrl : Url("/cp/fe")}});
        driver_.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 1 : 30);
        AnswerWith([reply = ReplyFor(behaviour)](const HttpRequest&) { return reply; });
    }

    int Pay() override { return CheckPayment(driver_); }

    int MoneyRequests() const override { return std::ranges::count(Modes(), "OPERATION"); }
    std::string Received() const override { return HttpServer::Received(); }

    void CheckApproved() override {
        ASSERT_EQ(Requests().size(), 1);
        const HttpRequest request = Requests()[0];
        const std::string id = driver_.GetText("ReferenceNumber");
        ASSERT_THAT(id, SizeIs(15));
        EXPECT_EQ(id.substr(8, 6), FormatDateTime("mmyyyy", Now()));
        EXPECT_EQ(id.back(), '2');
        EXPECT_EQ(request.Path(), "/cp/fe");
        EXPECT_EQ(request.Header("X-Eport-Auth"), "point=700100; card=\"123456-78901\"; pin=\"" + kTestPassword + "\"");
        EXPECT_EQ(request.Header("X-Eport-Mode"), "1");
        EXPECT_EQ(request.Header("Content-Type"), "text/plain; charset=windows-1251");
        EXPECT_EQ(request.Header("Accept"), "text/plain");
        EXPECT_EQ(request.Body,
                  "OPERATION\r\nid=" + id +
                      "\r\ncheckid=2\r\nproduct=12\r\nvalue=101RUR\r\naccount=9161234567\r\ntimeout=15\r\n"
                      "cnfmode=1\r\n");
        EXPECT_EQ(request.Header("Content-Length"), std::to_string(request.Body.size()));
        ExpectProperties(driver_, {{"AuthCode", id}, {"AuthState", "0"}, {"Commission", "2,53"}});
        const std::string moment = driver_.GetText("TransDate") + ' ' + driver_.GetText("TransTime");
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "            МАГАЗИН             \r\n"
                  "         Номер кассы 1          \r\n"
                  "           Транз. № 2           \r\n"
                  "\r\n"
                  "Дата, время  " +
                      moment +
                      "\r\n"
                      "Опл. услуг оператора   ООО Связь\r\n"
                      "Номер счета           9161234567\r\n"
                      "\r\n"
                      "Оплачено              103.53 руб\r\n"
                      "Комиссия                2.53 руб\r\n"
                      "Зачислено             101.00 руб\r\n"
                      "\r\n"
                      "Код авториз." +
                      std::string(32 - 12 - id.size(), ' ') + id +
                      "\r\n"
                      "\r\n"
                      "ПОДПИСЬ\r\n"
                      "              __________________\r\n"
                      "            Спасибо             \r\n");
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), " (1005) Нет средств");
        ExpectProperties(driver_, {{"TextStr", ""}, {"AuthState", "0"}});
    }

private:
    static HttpReply ReplyFor(Behaviour behaviour) {
        switch (behaviour) {
            case Behaviour::Approves: return Coded(0);
            case Behaviour::Refuses: return Coded(1005, "Нет средств");
            case Behaviour::CutsAnswerShort: return HttpReply::CutShort("code=0\r\ncmsg=Принято\r\n");
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: return HttpReply::Body("<html>Принято</html>");
            default: return HttpReply::Silence();
        }
    }

    Driver& driver_;
};

// An address that fails is tried again up to six times, with the same request.
const ProtocolData kData{
    .Protocol = kEPort,
    .Connect = [](Driver& driver) { return std::make_unique<Network>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2007, .MoneyRequests = 0, .Seconds = 1},
              {.Does = Behaviour::StaysSilent, .Code = -2003, .MoneyRequests = 6, .Seconds = 8},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2007, .MoneyRequests = 6, .Seconds = 1},
              {.Does = Behaviour::AnswersGarbage, .Code = -1, .MoneyRequests = 6, .Seconds = 1}},
    .ChangedSettings = {{"OperatorsCount", "1"},
                        {"Operator1", TestOperator()},
                        {"URLS", "https://a.invalid/cp/fe\2http://b.invalid:8080/cp/fe/\2"},
                        {"StatusTimeout", "25"},
                        {"UseProxyServer", "-1"},
                        {"ProxyServer", "proxy.invalid:3128"},
                        {"MerchNumber", "123456"},
                        {"AgentCardNumber", "111111-22222"},
                        {"PinCode", kTestPassword}},
    .FormCaption = "Параметры АС \"E-PORT: Прием платежей\"",
    .ValidFormValues = {{"Используемые URL:", "https://c.invalid/cp/fe\r\n"}},
    // The service, not the driver, judges a payment without a number; none from before goes out.
    // Refused as an empty account written for it would be.
    .WithoutCard = {{.Type = kServicePayment, .Code = -1033, .Sum = 101}},
    .PaidWith = {kTestAccount},
};

JOIN_FAILURE_TABLE(EPort, kData);
JOIN_WAIT_TABLE(EPort, (SlowAnswer{kData, [](Driver&, OutsideSystem& network, DWORD ms) {
                                       static_cast<Network&>(network).DelayNext(std::chrono::milliseconds(ms));
                                   }}));
JOIN_CALLS_DURING_WAITS(EPort, kData);

class EPort : public Test {
protected:
    int Pay(double sum = 101, const std::string& account = kTestAccount) { return CheckPayment(driver, sum, account); }

    Driver driver{kEPort};
    Service service{driver};
};

TEST_F(EPort, APendingPaymentIsAskedAboutAgainWithTheSameRequest) {
    service.Answer({Coded(2001, "Ждите"), Coded(2001, "Ждите"), Coded(0)});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Pay(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3900));
    const auto requests = service.Requests();
    ASSERT_THAT(requests, SizeIs(3));
    EXPECT_THAT(service.Modes(), Each("OPERATION"));
    EXPECT_EQ(requests[1].Body, requests[0].Body);
    EXPECT_EQ(requests[2].Body, requests[0].Body);
}

TEST_F(EPort, APendingPaymentIsCancelledOnceItsTimeIsUp) {
    driver.SetProtocolSettings({{"StatusTimeout", "1"}});
    service.AnswerWith([](const HttpRequest& request) {
        return Mode(request) == "CANCEL" ? Coded(0, "Отменён") : Coded(2001, "Ждите");
    });
    driver.Operator.Expect(" (0) Отменён").Press("ОК");
    EXPECT_EQ(Pay(), -10000);
    EXPECT_EQ(driver.Description(), " (0) Отменён");
    EXPECT_THAT(service.Modes(), ElementsAre("OPERATION", "OPERATION", "CANCEL"));
    EXPECT_EQ(StringReplaceAll(service.Requests()[2].Body, "CANCEL", "OPERATION"), service.Requests()[0].Body);
}

TEST_F(EPort, TheCashierConfirmsOrCancels) {
    struct Case {
        const char* Button;
        std::vector<HttpReply> Replies;
        int Code;
        const char* Description;
        std::vector<std::string> Modes;
    };
    const Case cases[] = {
        {"Да", {Coded(3001), Coded(3001), Coded(0)}, 0, "Ошибок нет", {"OPERATION", "CONFIRM", "CONFIRM"}},
        {"Да", {Coded(3001), Coded(2001, "Ждите")}, -10000, " (2001) Ждите", {"OPERATION", "CONFIRM"}},
        {"Нет",
         {Coded(3001), Coded(3002), Coded(0)},
         -5,
         "Работа драйвера прервана пользователем(на запрос отмены пришел ответ: 0)",
         {"OPERATION", "CANCEL", "CANCEL"}},
        {"Нет", {Coded(3001), Coded(1000, "Отказ кассира")}, -5, "Отказ кассира", {"OPERATION", "CANCEL"}},
    };
    for (const Case& c : cases) {
        const size_t before = service.Requests().size();
        service.Answer(c.Replies);
        driver.Operator.Expect(kQuestion).Press(c.Button);
        if (c.Code <= -10000) driver.Operator.Expect(c.Description).Press("ОК");
        EXPECT_EQ(Pay(), c.Code) << c.Description;
        EXPECT_EQ(driver.Description(), c.Description);
        const auto modes = service.Modes();
        EXPECT_EQ(std::vector(modes.begin() + before, modes.end()), c.Modes) << c.Description;
    }
}

TEST_F(EPort, TheAnswerIsReadFromItsOwnLines) {
    struct Case {
        std::string Body;
        int Code;
        const char* Description;
    };
    const Case cases[] = {
        {"cmsg=Ошибка code=1005 устранена\r\ncode=0\r\n", 0, "Ошибок нет"},
        {"xcode=1005\r\ncode=0\r\n", 0, "Ошибок нет"},
        {"code=1001\r\ncmsg=Нет такого счёта\r\n", -10000, " (1001) Нет такого счёта"},
        {"code=4001\r\ncmsg=Неизвестно\r\n", -10000, " (4001) Неизвестно"},
        {"code=0\r\n", 0, "Ошибок нет"},
    };
    for (const Case& c : cases) {
        const size_t before = service.Requests().size();
        service.Answer({HttpReply::Body(c.Body)});
        if (c.Code <= -10000) driver.Operator.Expect(c.Description).Press("ОК");
        EXPECT_EQ(Pay(), c.Code) << c.Body;
        EXPECT_EQ(driver.Description(), c.Description) << c.Body;
        EXPECT_EQ(service.Requests().size(), before + 1) << c.Body;
    }
}

TEST_F(EPort, AFailingAddressGivesWayToTheNextWhichStaysInUse) {
    driver.SetProtocolSettings({{"URLS", std::string(kRefusedUrl) + "\2" + service.Url("/cp/fe") + "\2"}});
    service.Answer({Coded(0), Coded(0)});
    EXPECT_EQ(Pay(), 0);
    EXPECT_EQ(Pay(), 0);
    EXPECT_THAT(service.Requests(), SizeIs(2));
    const std::string log = driver.Log();
    EXPECT_THAT(log, HasSubstr("URL: https://127.255.255.254"));
    EXPECT_EQ(log.find("URL: https://127.255.255.254"), log.rfind("URL: https://127.255.255.254"));
}

TEST_F(EPort, ASingleAddressIsTriedSixTimes) {
    service.AnswerWith([](const HttpRequest&) { return HttpReply::Body("code=0\r\n", 500); });
    EXPECT_EQ(Pay(), -1);
    EXPECT_EQ(driver.Description(), "Нет связи Ответ сервера: 500 Not OK");
    EXPECT_THAT(service.Modes(),
                ElementsAre("OPERATION", "OPERATION", "OPERATION", "OPERATION", "OPERATION", "OPERATION"));
}

TEST_F(EPort, WhatCannotBeSentFailsBeforeAnyRequest) {
    EXPECT_EQ(Pay(101, "916\r\ncnfmode=0"), -1033);
    EXPECT_EQ(Pay(0), -1019);
    for (const char* none : {"", "\2"}) {
        driver.SetProtocolSettings({{"URLS", none}});
        EXPECT_EQ(Pay(), -1);
        EXPECT_EQ(driver.Description(), "Введен пустой URL");
    }
    EXPECT_EQ(driver.TrySet("Account", ""), -1033);
    EXPECT_EQ(driver.Description(), "Пустое значение в поле Account");
    // Nor is an account that the host did not write for this payment.
    EXPECT_EQ(driver.Authorize(kServicePayment, 101), -1033);
    EXPECT_EQ(driver.Description(), "Пустое значение в поле Account");
    EXPECT_THAT(service.Requests(), IsEmpty());
}

TEST_F(EPort, ThePaymentIsTheOneThatWasPrepared) {
    service.Answer({Coded(0)});
    driver.Set("Sum", 101);
    ASSERT_EQ(PreparePayment(driver), 0);
    driver.SetProtocolSettings(OneOperator("Code=77;Name=Другой;FullName=Другой;"));
    driver.Set("Account", kTestAccount);
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_THAT(service.Requests().at(0).Body, HasSubstr("\r\nproduct=12\r\n"));
    EXPECT_THAT(driver.GetText("TextStr"), HasSubstr("ООО Связь"));
}

// Outside the form's range a pending payment would be asked about for weeks, or confirmed without a pause.
TEST_F(EPort, AStatusTimeoutOutsideTheFormsRangeIsRefused) {
    driver.SetProtocolSettings({{"StatusTimeout", "65535"}});
    for (const char* value : {"-1", "65536", "2147483647"}) {
        TStringList protocol = driver.ProtocolSettings();
        protocol.SetValue("StatusTimeout", value);
        TStringList device(driver.GetText("DeviceSettings"));
        device.SetValue("ProtocolProps", StringReplaceAll(protocol.Text(), "\r\n", "\1"));
        EXPECT_EQ(driver.TrySet("DeviceSettings", device.Text()), -1032) << value;
        EXPECT_THAT(driver.Description(), HasSubstr(std::string("StatusTimeout=") + value));
        EXPECT_THAT(driver.ProtocolSettings().Value("StatusTimeout"), Optional(std::string("65535")));
    }
}

TEST_F(EPort, TheAddressesAreCheckedOnOk) {
    driver.Set({{"DialogFontName", "Liberation Sans"}, {"DialogFontSize", 14}});
    driver.Operator.Expect("Параметры АС")
        .Set("Используемые URL:", "https://one.invalid\r\nhttps://two.invalid:8443/x\r\nhttps://three.invalid/cp/fe/")
        .Press("OK");
    driver.Operator.Expect("не указан путь \"/cp/fe\"").Press("Да");
    driver.Operator.Expect("В URL \"https://two.invalid:8443/x\" не указан путь \"/cp/fe\".\r\nДобавить путь?")
        .Press("Нет");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    EXPECT_THAT(driver.ProtocolSettings().Value("URLS"),
                Optional(std::string("https://one.invalid/cp/fe\2https://two.invalid:8443/x\2"
                                     "https://three.invalid/cp/fe/\2")));

    // The form stays open.
    driver.Operator.Expect("Параметры АС").Set("Используемые URL:", "один\r\n").Press("OK").Press("Отмена");
    driver.Operator.Expect("Ошибка в URL \"один\":").Press("ОК");
    driver.Call("ShowPropertiesProtocol");
    EXPECT_THAT(driver.ProtocolSettings().Value("URLS"), Optional(StartsWith("https://one.invalid/cp/fe\2")));
}

}  // namespace
