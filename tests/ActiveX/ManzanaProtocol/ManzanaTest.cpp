#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Registry.h"
#include "common/rtl/Text.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kProtocol = 35;
constexpr char kDeviceKey[] = "Software\\Kelvor\\Remitra\\Device1";
enum { kBalance = 8, kCardEntry = 11, kTotal, kPayment, kChequeClose, kCancelPayment, kReturnPayment, kCancelReturn };

// Of "till:" and the test password.
constexpr char kCredentials[] = "dGlsbDpzM2NyZXQtUGE1NQ==";

const Driver::Properties kCheque = {
    {"BonusCard", '#' + kTestCard},
    {"ECRReceiptNumber", 17},
    {"WaresData", "A1;10,5;;;0,1255;1;84;11;Сыр <Body> & К\r\nA2;20;;;2;2;12,5;25"},
    {"PaymentsData", "35;5\r\n1;not read\r\n35;0,25"},
};

std::string Utf8(const std::string& text) {
    return EncodeText(AnsiToWide(text), CP_UTF8);
}

std::string Envelope(const std::string& body) {
    return Utf8(
        "<?xml version='1.0' encoding='utf-8'?><s:Envelope xmlns:s='http://schemas.xmlsoap.org/soap/envelope/'>"
        "<s:Body>" +
        body + "</s:Body></s:Envelope>");
}

std::string Response(const std::string& kind, const std::string& values) {
    return Envelope("<ProcessRequestResponse xmlns='urn:any'><ProcessRequestResult><" + kind + "Response>" + values +
                    "</" + kind + "Response></ProcessRequestResult></ProcessRequestResponse>");
}

std::string Verdict(const std::string& code, const std::string& message) {
    return "<TransactionID>-77</TransactionID><ReturnCode>" + code + "</ReturnCode><Message>" + message + "</Message>";
}

// The request from its call on, for a service at `host`.
std::string Call(const std::string& host, const std::string& kind, const std::string& rest) {
    const std::string xmlns = " xmlns=\"http://" + host + "/loyalty.xsd\"";
    return Utf8("<soap:Body><ProcessRequest" + xmlns + "><request><" + kind + xmlns + rest + "</" + kind +
                "></request><orgName>Сеть</orgName></ProcessRequest></soap:Body></soap:Envelope>");
}

std::string Element(const HttpRequest& request, const std::string& name) {
    return StrBetween(request.Body, '<' + name + '>', "</");
}

Driver::Settings Account(const HttpServer& server) {
    return {{"URL", server.Url("/pos.asmx")}, {"Login", "till"},     {"Password", kTestPassword}, {"OrgName", "Сеть"},
            {"Organization", "O1"},           {"BusinessUnit", "B2"}};
}

class Service : public OutsideSystem {
public:
    explicit Service(Driver& driver) : driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    void Arrange(Behaviour behaviour) override {
        driver_.SetProtocolSettings(Account(server_));
        driver_.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 3 : 30);
        const std::string approval = Response("Cheque", Verdict("0", "Начислено") + "<ChargedBonus>1.5</ChargedBonus>");
        switch (behaviour) {
            case Behaviour::Approves: return server_.Answer({HttpReply::Body(approval)});
            case Behaviour::Refuses:
                return server_.Answer({HttpReply::Body(Response("Cheque", Verdict("8", "Нет карты")))});
            case Behaviour::IsAbsent:
                return driver_.SetProtocolSettings({{"URL", "http://" + TcpServer::OwnAddress() + ":1/"}});
            case Behaviour::StaysSilent: return server_.Answer({HttpReply::Silence()});
            case Behaviour::CutsAnswerShort: return server_.Answer({HttpReply::CutShort(approval)});
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: return server_.Answer({HttpReply::Body("<html>Bad gateway", 502)});
        }
    }

    int Pay() override { return driver_.Authorize(kChequeClose, 30.5, kCheque); }
    // The next answer comes after this long, so that the host's timers run while the driver waits for it.
    void AnswerAfter(std::chrono::milliseconds delay) { server_.DelayNext(delay); }
    int MoneyRequests() const override { return server_.Requests().size(); }
    std::string Received() const override { return server_.Received(); }

    void CheckApproved() override {
        const HttpRequest request = server_.Requests().at(0);
        EXPECT_EQ(request.Path(), "/pos.asmx");
        EXPECT_EQ(request.Header("Content-Type"), "text/xml; charset=utf-8");
        EXPECT_EQ(request.Header("Authorization"), std::string("Basic ") + kCredentials);
        EXPECT_EQ(request.Body,
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                  "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                  " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                  " xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">" +
                      Call(TcpServer::OwnAddress(), "ChequeRequest",
                           " ChequeType=\"Fiscal\"><RequestID>2</RequestID><DateTime></DateTime><POS>1</POS>"
                           "<Number>17</Number><OperationType>Sale</OperationType><Summ>36</Summ><Discount>0</Discount>"
                           "<SummDiscounted>30.5</SummDiscounted><PaidByBonus>5.25</PaidByBonus>"
                           "<Organization>O1</Organization><BusinessUnit>B2</BusinessUnit>"
                           "<Card><CardNumber>4276380012345678</CardNumber></Card>"
                           "<Item><Article>A1</Article><SummDiscounted>10.5</SummDiscounted><Quantity>0.126</Quantity>"
                           "<PositionNumber>1</PositionNumber><Price>84</Price><Summ>11</Summ>"
                           "<ArticleName>Сыр &lt;Body&gt; &amp; К</ArticleName><Discount>0</Discount></Item>"
                           "<Item><Article>A2</Article><SummDiscounted>20</SummDiscounted><Quantity>2</Quantity>"
                           "<PositionNumber>2</PositionNumber><Price>12.5</Price><Summ>25</Summ>"
                           "<ArticleName></ArticleName><Discount>0</Discount></Item>"));

        EXPECT_EQ(driver_.GetInt("TransID"), -77);
        EXPECT_EQ(driver_.GetFloat("Bonus"), 1.5);
        EXPECT_EQ(driver_.GetText("ResponseCode"), "");
        EXPECT_EQ(driver_.GetInt("AuthState"), 0);
        const std::string moment = FormatDateTime("dd.mm.yy", StrToDate(driver_.GetText("TransDate"))) + '/' +
                                   ZeroPadLeft(driver_.GetText("TransTime"), 8);
        EXPECT_THAT(driver_.Slip(), ElementsAre("      МАГАЗИН       ", "Дата/Время:         ", "   " + moment,
                                                "Карта:              ", "    " + kTestCard, "Начислено",
                                                "ОПЕРАЦИЯ УСПЕШНО ЗАВ", "      Спасибо       "));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Manzana Loyalty: Нет карты");
        EXPECT_EQ(driver_.GetText("ResponseCode"), "8");
        EXPECT_THAT(driver_.Slip(), Contains("ОТКАЗ:     Нет карты"));
    }

private:
    Driver& driver_;
    HttpServer server_;
};

// The ways of entering a card that the card entry asks for.
void ByReader(Driver& driver, OutsideSystem&) {
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Ридером");
}
void ByHand(Driver& driver, OutsideSystem&) {
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Вручную");
}

const ProtocolData kManzana{
    .Protocol = kProtocol,
    .Connect = [](Driver& driver) { return std::make_unique<Service>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2007, .MoneyRequests = 0},
              {.Does = Behaviour::StaysSilent, .Code = -2007, .Seconds = 3},
              {Behaviour::CutsAnswerShort, -2007},
              {Behaviour::AnswersGarbage, -2007}},
    .ChangedSettings = {{"URL", "https://loyalty.test/pos.asmx?a=b"},
                        {"Login", "till"},
                        {"Password", kTestPassword},
                        {"OrgName", "Сеть"},
                        {"Organization", "O1"},
                        {"BusinessUnit", "B2"},
                        {"NamespaceHost", "schemas.test"}},
    .FormCaption = "Параметры ПЛ Manzana Loyalty",
    .MoreSecrets = {kCredentials},
    // A card entry by the reader, then operations with no card written: the next entry hands over none, and a balance
    // without the card that the host gives back fails as it should.
    .WithoutCard = {{.Type = kCardEntry, .Code = 0, .Arrange = ByReader},
                    {.Type = kCardEntry, .Code = 0, .Arrange = ByHand},
                    {.Type = kBalance, .Code = -1037}},
    .WithCard =
        CardlessOperation{.Type = kCardEntry, .Code = 0, .Arrange = ByReader, .More = {{"DataTrack2", kTestTrack}}},
};

class Manzana : public Test {
protected:
    int EnterCard(const char* way) {
        driver.Operator.Expect("Выберите способ ввода карты").Pick(way);
        return driver.Authorize(kCardEntry, 0, {{"DataTracks", ";777=2708?"}, {"Account", "555"}});
    }

    void Reply(const std::string& body) { server.Answer({HttpReply::Body(body)}); }
    HttpRequest LastRequest() const { return server.Requests().empty() ? HttpRequest() : server.Requests().back(); }

    HttpServer server;
    Driver driver{kProtocol, Account(server)};
};

}  // namespace

JOIN_FAILURE_TABLE(Manzana, kManzana);
JOIN_CALLS_DURING_WAITS(Manzana, kManzana, [](OutsideSystem& service) {
    static_cast<Service&>(service).AnswerAfter(std::chrono::milliseconds(500));
});

TEST_F(Manzana, CardEntry) {
    driver.Operator.Expect("Выберите способ ввода карты").Close();
    EXPECT_EQ(driver.Authorize(kCardEntry, 0), -5);

    EXPECT_EQ(EnterCard("Вручную"), 0);
    EXPECT_EQ(driver.GetText("BonusCard"), "#555");
    driver.Operator.Expect("была введена вручную!").Press("ОК");
    EXPECT_EQ(driver.Authorize(kPayment, 1, kCheque), -10010);
    Reply(Response("Cheque", Verdict("0", "")));
    EXPECT_EQ(driver.Authorize(kChequeClose, 1, kCheque), 0);

    EXPECT_EQ(EnterCard("Ридером"), 0);
    EXPECT_EQ(driver.GetText("BonusCard"), "#777=2708");
    EXPECT_THAT(driver.Slip(), IsEmpty());
    Reply(Response("Cheque", Verdict("0", "")));
    EXPECT_EQ(driver.Authorize(kPayment, 1, kCheque), 0);
    EXPECT_THAT(server.Requests(), SizeIs(2));
    EXPECT_THAT(Element(LastRequest(), "DateTime"), MatchesRegex(R"(20\d\d-\d\d-\d\dT\d\d:\d\d:\d\d.\d\d:\d\d)"));
}

TEST_F(Manzana, BalanceCarriesWhatTheRegistryKept) {
    EXPECT_EQ(driver.Authorize(kBalance, 0), -1037);
    driver.SetProtocolSettings({{"NamespaceHost", "schemas.test"}});
    driver.Reopen();
    TRegistry key;
    ASSERT_TRUE(key.OpenKey(kDeviceKey, false));
    EXPECT_EQ(key.ReadInteger("ManzanaRequestID"), 2);
    // With another protocol in place, nothing writes the counter back.
    const TVariant settings = driver.Get("DeviceSettings");
    driver.Set("Protocol", 0);
    key.WriteInteger("ManzanaRequestID", 999999);
    key.WriteString("DATE", "2013-05-14T10:22:33+04:00");
    driver.Set({{"Protocol", kProtocol}, {"DeviceSettings", settings}});

    Reply(Response("Balance", Verdict("0", "Не печатается") + "<Balance>120.50</Balance>"));
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "@12345"}}), 0);
    EXPECT_THAT(LastRequest().Body,
                EndsWith(Call("schemas.test", "BalanceRequest",
                              "><RequestID>1</RequestID><DateTime>2013-05-14T10:22:33+04:00</DateTime><POS>1</POS>"
                              "<Organization>O1</Organization><BusinessUnit>B2</BusinessUnit>"
                              "<Card><CardNumber>12345</CardNumber></Card>")));
    EXPECT_THAT(driver.Slip(), ElementsAre(_, _, "Карта:         12345", "БАЛАНС: 120.50"));
    EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Производится запрос баланса. Подождите..."));

    Reply(Response("Balance", Verdict("3", "Карта заблокирована банком")));
    driver.Operator.Expect("Manzana Loyalty: Карта заблокирована банком").Press("ОК");
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "12345"}}), -10000);
    EXPECT_THAT(driver.Slip(), ElementsAre(_, _, _, StartsWith("ОТКАЗ: Карта"), "заблокирована банком"));
}

TEST_F(Manzana, PaymentsAndReturns) {
    const struct {
        int Operation;
        double Sum;
        std::string Type, Direction, Paid, Charged;
        double Bonus;
    } cases[] = {
        {kPayment, 100, "Soft", "Sale", "105.25", "<ChargedBonus>12,50</ChargedBonus>", 12.5},
        {kChequeClose, 0, "Fiscal", "Sale", "5.25", "<ChargedBonus>many</ChargedBonus>", 0},
        {kChequeClose, 0, "Fiscal", "Sale", "5.25", "<ChargedBonus>1 000</ChargedBonus>", 0},
        {kChequeClose, -150, "Fiscal", "Return", "0", "", 0},
    };
    for (const auto& row : cases) {
        Reply(Response("Cheque", Verdict("0", "") + row.Charged));
        EXPECT_EQ(driver.Authorize(row.Operation, row.Sum, kCheque), 0);
        const HttpRequest request = LastRequest();
        EXPECT_THAT(request.Body, HasSubstr("ChequeType=\"" + row.Type + '"'));
        EXPECT_EQ(Element(request, "OperationType"), row.Direction);
        EXPECT_EQ(Element(request, "PaidByBonus"), row.Paid);
        EXPECT_EQ(driver.GetFloat("Bonus"), row.Bonus);
        EXPECT_EQ(driver.Slip().empty(), row.Operation == kPayment);
    }
}

TEST_F(Manzana, PointsArePaidOnlyAboveZero) {
    EXPECT_EQ(driver.Authorize(kPayment, -100, kCheque), -1019);
    EXPECT_EQ(driver.Description(), "Неверное значение в свойстве <Sum>");
    EXPECT_THAT(server.Requests(), IsEmpty());

    Reply(Response("Cheque", Verdict("0", "")));
    EXPECT_EQ(driver.Authorize(kPayment, 0, kCheque), 0);
    EXPECT_EQ(Element(LastRequest(), "PaidByBonus"), "5.25");
}

TEST_F(Manzana, AnHttpsAddressIsReachedWithTls) {
    HttpServer secure(HttpServer::Tls);
    driver.SetProtocolSettings(Account(secure));
    secure.Answer({HttpReply::Body(Response("Cheque", Verdict("0", "")))});
    EXPECT_EQ(driver.Authorize(kPayment, 1, kCheque), 0);
    EXPECT_THAT(secure.Requests(), SizeIs(1));
}

TEST_F(Manzana, OperationsWithoutAnExchange) {
    driver.Operator.Expect("Manzana Loyalty: ").Press("ОК");
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -10000) << "before any operation type is set";
    EXPECT_EQ(driver.TrySet("OperationType", 0), -1020);

    for (const int operation : {kCancelPayment, kReturnPayment, kCancelReturn, kTotal}) {
        EXPECT_EQ(driver.Authorize(operation, 1, {{"WaresData", "A;0,1\nB;0,2"}}), 0);
        EXPECT_EQ(driver.GetBool("NeedBonusCard"), operation == kReturnPayment || operation == kTotal);
        EXPECT_EQ(driver.GetBool("NeedWaresData"), operation == kTotal);
    }
    EXPECT_EQ(driver.GetFloat("Sum"), 0.3);

    EXPECT_EQ(driver.Authorize(kChequeClose, 1, {{"WaresData", "A;1;;;;1;1;1"}}), -2007) << "without a quantity";
    EXPECT_THAT(driver.Description(), StartsWith("Ошибка связи с сервером \""));
    EXPECT_THAT(server.Requests(), IsEmpty());
}

TEST_F(Manzana, UndecodableAnswers) {
    const std::string prefix = "Ошибка декодирования ответа сервера. ";
    const std::string fault = Envelope("<s:Fault><faultstring>Нет доступа</faultstring></s:Fault>");
    const std::tuple<int, std::string, std::string, std::string> cases[] = {
        {kChequeClose, Response("Cheque", "<ReturnCode>0</ReturnCode>"), prefix, "0"},
        {kChequeClose, "", "Ошибка связи с сервером", ""},
        {kChequeClose, fault, prefix + "Нет доступа", ""},
        {kChequeClose, Response("Balance", Verdict("0", "")), prefix, ""},
        {kBalance, fault, prefix + "\"\" не является целым числом", ""},
    };
    for (const auto& [operation, answer, description, code] : cases) {
        Reply(answer);
        EXPECT_EQ(driver.Authorize(operation, 1, kCheque), -2007);
        EXPECT_EQ(driver.Description(), description);
        EXPECT_EQ(driver.GetText("ResponseCode"), code);
        EXPECT_THAT(driver.Slip(), IsEmpty());
    }
}

TEST_F(Manzana, AnEmptyNamespaceHostIsStoredNowhere) {
    for (const std::string host : {"schemas.test", ""}) {
        driver.SetProtocolSettings({{"NamespaceHost", host}});
        driver.Reopen();
        TRegistry key;
        ASSERT_TRUE(key.OpenKeyReadOnly(std::string(kDeviceKey) + "\\Manzana_Protocol"));
        EXPECT_EQ(key.ValueExists("NamespaceHost"), !host.empty());
        EXPECT_EQ(driver.ProtocolSettings().Value("NamespaceHost").has_value(), !host.empty());
    }
}

TEST_F(Manzana, ATypedCardIsMaskedInTheLog) {
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Вручную");
    ASSERT_EQ(driver.Authorize(kCardEntry, 0, {{"Account", kTestCard}}), 0);
    EXPECT_EQ(driver.GetText("BonusCard"), '#' + kTestCard);
    EXPECT_THAT(driver.Log(), HasSubstr("Set_Account ************5678\r\n"));
    ExpectNoSecrets(driver);
}
