/*
 * Drives the payment driver, set to protocol 37, against a scripted TLS gateway and a scripted
 * host, and checks requests, answers, slips, registered wares, log and settings. A sale sends a
 * check request and registers two wares under one ServicePayID; an activation takes the card
 * number from that ID and sends the pay request. Till holds the driver, the gateway and the host,
 * and both the failure table's Gateway and the RusStandart fixture build on it. Replies are queued
 * before the operation that consumes them, and what was sent or called is examined afterwards.
 */
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Registry.h"
#include "tests/standins/EventsHost.h"
#include "tests/standins/HttpServer.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/ServicePayments.h"

using namespace testing;

namespace {

constexpr int kProtocol = 37;
// Operation numbers of the driver: the sale needs a barcode, the activation needs a ServicePayID,
// and finishing needs neither and sends nothing to the gateway.
enum { kSale = 9, kActivation = 19, kFinish = 20 };
constexpr char kDeviceKey[] = "Software\\Kelvor\\Remitra\\Device1";
// Of "kassa:" and the test password.
constexpr char kCredentials[] = "a2Yos5N5jnWnopJ3CQZnODS=";
constexpr char kExpiry[] = "11/29";
constexpr char kUndecodable[] = "Ошибка декодирования ответа сервера. ";

// Without the scheme, as the setting holds it.
std::string Address(const HttpServer& server, const std::string& path = "/gift/gate") {
    return server.Url(path).substr(std::string("https://").size());
}

// ConnectCount and FixSumm shape the expectations below: a silent gateway is asked twice, and -1
// means cards of a fixed value, where 0 means top-up cards.
Driver::Settings Account(const HttpServer& server) {
    return {{"URL", Address(server)},
            {"Login", "kassa"},
            {"Password", kTestPassword},
            {"DefSumWareCode", "S1"},
            {"DefCommissionWareCode", "K1"},
            {"ConnectCount", "2"},
            {"FixSumm", "-1"}};
}

// The request as the gateway must receive it, between its fixed first and last lines.
std::string Request(const std::string& lines) {
    // Bodies are compared as whole strings, so line ends and element order count. The caller's
    // lines must each bring their own \r\n, as the closing tag is appended directly after them.
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
           "<rsb_ns:gateway xmlns:rsb_ns=\"http://" +
           TcpServer::OwnAddress() +
           "/gateway/request\">\r\n"
           "<rsb_ns:request>\r\n"
           "<rsb_ns:target>giftdeposit_agent_kass</rsb_ns:target>\r\n" +
           lines + "</rsb_ns:request>\r\n</rsb_ns:gateway>\r\n";
}

std::string CheckRequest(const std::string& card) {
    return Request("<rsb_ns:operation>check</rsb_ns:operation>\r\n<rsb_ns:idcard>" + card + "</rsb_ns:idcard>\r\n");
}

// Unlike Request, the answer stands on one line and names a fixed namespace host. The content goes
// in unescaped, which lets tests pass broken XML.
std::string Answer(const std::string& content) {
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
           "<rsb_ns:gateway xmlns:rsb_ns=\"http://rsb.test/gateway/request\">" +
           content + "</rsb_ns:gateway>";
}

// Code "0" means success, anything else a refusal. An empty second argument leaves the description
// element out altogether, and the driver then reports its own text, as in "Ошибка АС (7)".
std::string Error(const std::string& code, const std::string& description = "<description></description>") {
    return "<rsb_ns:error><code>" + code + "</code>" + description + "</rsb_ns:error>";
}

// Amount and commission are passed as whole elements, not as values, so that a test can leave one
// out, empty it or fill it with something that is no number.
std::string Checked(const std::string& amount, const std::string& comm = "<rsb_ns:comm>25</rsb_ns:comm>") {
    return Answer(Error("0") + amount + comm);
}

const std::string kCardOf3000 = Checked("<rsb_ns:amount>3000</rsb_ns:amount>");

// A payment answer carries its values inside a container element, while a check answer has them
// directly under the gateway element. Without the container the activation fails even with code 0.
std::string Container(const std::string& values) {
    return Answer(Error("0") + "<rsb_ns:container>" + values + "</rsb_ns:container>");
}

// The card in the answer may differ from the one in the request; the slip prints the answer's card
// when there is one.
std::string Activated(const std::string& card = kTestCard) {
    return Container("<rsb_ns:amount>3000</rsb_ns:amount><rsb_ns:comm>25</rsb_ns:comm><rsb_ns:card>" + card +
                     "</rsb_ns:card><rsb_ns:expiry>" + kExpiry +
                     "</rsb_ns:expiry><rsb_ns:authcode>A7K</rsb_ns:authcode>"
                     "<rsb_ns:dateoper>29.12.2026 10:15:00</rsb_ns:dateoper>");
}

// A till that sells the gateway's cards and has them activated.
class Till {
public:
    // The line length of 30 decides how slip texts are wrapped, cut and centred: "МАГАЗИН" has 7
    // characters, so it gets 11 spaces before and 12 after. Tests that compare whole slips depend
    // on it.
    explicit Till(Driver& tillDriver) : driver(tillDriver) {
        driver.Set(
            {{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}, {"CharLineLength", 30}, {"ResponseTimeout", 30}});
    }

    // Returns the result of the sale.
    int Sell(const std::string& card = kTestCard) { return driver.Authorize(kSale, 0, {{"Barcode", card}}); }
    // Succeeds once for a given ServicePayID; a repeat brings back a stored outcome without a
    // request, so tests use a new ID whenever they expect traffic.
    int Activate(const std::string& payId) { return driver.Authorize(kActivation, 0, {{"ServicePayID", payId}}); }
    // Both wares of a sale carry the same ID, so the last one will do. With nothing registered the
    // result is empty, and an activation with it ends in -1038.
    std::string LastPayId() const { return host.Wares.empty() ? "" : host.Wares.back().ServicePayID; }

    // Must stay declared before host: members are initialised in the order of declaration, and
    // host is built from this reference. The driver itself belongs to the caller and has to
    // outlive the till.
    Driver& driver;
    HttpServer gateway{HttpServer::Tls};
    EventsHost host{driver};
};

// The table's sale is of a fixed-value card, and its money request is the activation.
class Gateway : public OutsideSystem, public Till {
public:
    explicit Gateway(Driver& tillDriver) : Till(tillDriver) { driver.SetProtocolSettings(Account(gateway)); }

    // The account is set anew each time because IsAbsent changes the URL, and the timeout because
    // StaysSilent shortens it. The first reply answers the check of the sale, the rest answer the
    // activation.
    void Arrange(Behaviour behaviour) override {
        driver.SetProtocolSettings(Account(gateway));
        driver.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 2 : 30);
        switch (behaviour) {
            case Behaviour::Approves:
                return gateway.Answer({HttpReply::Body(kCardOf3000), HttpReply::Body(Activated())});
            case Behaviour::Refuses:
                return gateway.Answer(
                    {HttpReply::Body(kCardOf3000),
                     HttpReply::Body(Answer(Error("5", "<description>Карта заблокирована</description>")))});
            case Behaviour::IsAbsent:
                // Only the URL is replaced; the other settings stay. The check already fails here,
                // so Pay returns before any activation and the table expects no money request.
                return driver.SetProtocolSettings({{"URL", TcpServer::OwnAddress() + ":1/gift/gate"}});
            case Behaviour::StaysSilent:
                // Two silent replies, one for each of the ConnectCount attempts at the payment.
                // With 2 seconds each this gives the 4 seconds in the table.
                return gateway.Answer({HttpReply::Body(kCardOf3000), HttpReply::Silence(), HttpReply::Silence()});
            case Behaviour::CutsAnswerShort:
                // An answer that breaks off is retried like a missing one, so it too is queued
                // twice.
                return gateway.Answer(
                    {HttpReply::Body(kCardOf3000), HttpReply::CutShort(Activated()), HttpReply::CutShort(Activated())});
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage:
                // One reply is enough: an answer that arrives whole is not asked for again, even
                // with status 502 and a body that cannot be parsed.
                return gateway.Answer({HttpReply::Body(kCardOf3000), HttpReply::Body("<html>Bad gateway", 502)});
        }
    }

    // Each sale is of a card of its own, since a ServicePayID that was tried once is never sent again.
    int Pay() override {
        // The first sale uses kTestCard, which CheckApproved looks for. On the second call sales_
        // has already become 2, so the card keeps its first 12 digits and ends in 1002.
        const std::string card = sales_++ == 0 ? kTestCard : kTestCard.substr(0, 12) + std::to_string(1000 + sales_);
        // A sale that fails has given no ServicePayID to activate, so its code is the result of
        // the whole payment.
        if (const int code = Sell(card); code != 1) return code;
        return Activate(LastPayId());
    }

    // Counts attempts, not payments: a pay request repeated after silence counts twice. Check
    // requests hold ">check<" and are left out, since they move no money.
    int MoneyRequests() const override {
        int payments = 0;
        for (const HttpRequest& request : gateway.Requests())
            payments += request.Body.find(">pay<") != std::string::npos;
        return payments;
    }
    std::string Received() const override { return gateway.Received(); }

    void CheckApproved() override {
        const std::vector<HttpRequest> requests = gateway.Requests();
        // An assertion rather than an expectation, because both requests are indexed below.
        ASSERT_THAT(requests, SizeIs(2));
        for (const HttpRequest& request : requests) {
            EXPECT_EQ(request.Path(), "/gift/gate");
            EXPECT_EQ(request.Header("Authorization"), std::string("Basic ") + kCredentials);
            EXPECT_EQ(request.Header("Content-Type"), "text/xml; charset=windows-1251");
            EXPECT_EQ(request.Header("User-Agent"), "Mozilla");
        }
        EXPECT_EQ(requests[0].Body, CheckRequest(kTestCard));
        // The transaction number depends on the date, so it is cut out of the request and put back
        // into the expected text; this checks everything around it. Its low 32 bits are the
        // counter: it starts at 1, the sale's preparation takes 2 and the activation's takes 3.
        const std::string id = StrBetween(requests[1].Body, "<rsb_ns:transaction-id>", "<");
        EXPECT_EQ(requests[1].Body,
                  Request("<rsb_ns:operation>pay</rsb_ns:operation>\r\n<rsb_ns:idcard>" + kTestCard +
                          "</rsb_ns:idcard>\r\n<rsb_ns:transaction-id>" + id + "</rsb_ns:transaction-id>\r\n"));
        // The third preparation on a new counter.
        EXPECT_EQ(StrToInt64(id) & 0xFFFFFFFF, 3);

        // A fixed-value sale asks the host for no sum and prints nothing. The single slip comes
        // from the activation, after both wares were registered.
        EXPECT_THAT(host.Calls, ElementsAre("RegisterWare", "RegisterWare", "PrintSlip"));
        EXPECT_EQ(driver.Description(), "Операция завершена");
        // These values come from the activation's container, not from the check. The sum and the
        // date appear as the gateway wrote them.
        for (const auto& [name, value] : Driver::Settings{{"AuthCode", "A7K"},
                                                          {"Sum", "3000"},
                                                          {"Commission", "25"},
                                                          {"TransDate", "29.12.2026 10:15:00"},
                                                          {"TransType", "14"},
                                                          {"AuthState", "0"}}) {
            EXPECT_EQ(driver.GetText(name), value) << name;
        }
        ASSERT_THAT(host.Slips, SizeIs(1));
        EXPECT_THAT(host.Slips[0], AllOf(Contains("Предоплаченная карта"), Contains(kTestCard),
                                         Contains("Код Авторизации: A7K"), Contains("3000 рубли РФ")));
        // The slip went to the host, so the driver's own slip property stays empty, and finishing
        // succeeds without printing a second copy.
        EXPECT_THAT(driver.Slip(), IsEmpty());
        EXPECT_EQ(driver.Authorize(kFinish, 0), 1);
        EXPECT_THAT(host.Slips, SizeIs(1));
    }

    // The description joins the gateway's text and its code in brackets. A refused activation must
    // not print a slip that says the card is active.
    void CheckRefused() override {
        EXPECT_EQ(driver.Description(), "Карта заблокирована (5)");
        EXPECT_THAT(host.CallsOf("PrintSlip"), IsEmpty());
    }

private:
    // Counts the calls of Pay, including failed ones, so that a card number does not come back
    // after a failure.
    int sales_ = 0;
};

// Two results divide the failures: -10000 when the gateway answered with a refusal code, -2007
// when no usable answer came. The cases assume the settings of Account, so changing ConnectCount
// there changes the expected request counts and seconds.
const ProtocolData kData{
    .Protocol = kProtocol,
    .Connect = [](Driver& driver) { return std::make_unique<Gateway>(driver); },
    .Cases = {{Behaviour::Approves, 1},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2007, .MoneyRequests = 0},
              {.Does = Behaviour::StaysSilent, .Code = -2007, .MoneyRequests = 2, .Seconds = 4},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2007, .MoneyRequests = 2},
              {Behaviour::AnswersGarbage, -2007}},
    .ChangedSettings = {{"OperatorsCount", "1"},
                        {"Operator1", TestOperator()},
                        {"URL", "gift.test:8443/gate"},
                        {"Login", "kassa"},
                        {"Password", kTestPassword},
                        {"DefSumWareCode", "S1"},
                        {"DefCommissionWareCode", "K1"},
                        {"ConnectCount", "4"},
                        {"Reward", "120"},
                        {"Reward1000", "110"},
                        {"Reward3000", "160"},
                        {"Reward5000", "210"},
                        {"Reward10000", "260"},
                        {"Reward15000", "310"},
                        {"FixSumm", "-1"},
                        {"NamespaceHost", "rsb.test"}},
    .FormCaption = "Параметры АС \"Русский стандарт\"",
    .MoreSecrets = {kCredentials, kExpiry},
    // The gateway knows no card without a number; none from before goes out.
    .WithoutCard = {{.Type = kSale,
                     .Code = -10000,
                     .Arrange =
                         [](Driver&, OutsideSystem& outside) {
                             // The cast relies on Connect above creating a Gateway. The refusal
                             // answers the check itself, so this sale ends before any ware is
                             // registered.
                             static_cast<Gateway&>(outside).gateway.Answer(
                                 {HttpReply::Body(Answer(Error("5", "<description>Карта не найдена</description>")))});
                         },
                     .Sum = 0}},
};

}  // namespace

JOIN_FAILURE_TABLE(RusStandart, kData);
// The same table feeds both shared suites, so an edit to a row, a setting or Connect can affect
// either of them.
JOIN_CALLS_DURING_WAITS(RusStandart, kData);

namespace {

// Differs from kTestCard, so a test can tell whether a number came from the request or from the
// default answer of Activated.
const std::string kCard = "6543210987654321";
// Card, date and time, with the hour in one or two digits. It ends with the comma before the sum,
// so tests append the amount they expect, such as 1500.50.
const std::string kPayIdPattern = R"(6543210987654321,\d\d\.\d\d\.20\d\d \d?\d:\d\d:\d\d,)";

// Holds the driver in a base class because bases are built before members. Till takes a reference
// and uses it in its constructor, so DriverOwner must stand before Till in the list of bases; an
// ordinary member of the fixture would be built too late.
struct DriverOwner {
    Driver owned{kProtocol};
};

class RusStandart : public Test, DriverOwner, protected Till {
protected:
    RusStandart() : Till(owned) {
        owned.SetProtocolSettings(Account(gateway));
        // Added on top of the account, whose other settings remain. Most rewards differ from each
        // other, so a fee built from the wrong one shows in the price.
        owned.SetProtocolSettings({{"Reward", "100"},
                                   {"Reward1000", "110"},
                                   {"Reward3000", "150"},
                                   {"Reward5000", "200"},
                                   {"Reward10000", "250"},
                                   {"Reward15000", "300"}});
    }

    // Wraps each text in an ordinary reply, in the order of the requests to come. Silence, cut
    // answers and error statuses have to be queued on the gateway directly.
    void Reply(const std::vector<std::string>& answers) {
        std::vector<HttpReply> replies;
        for (const std::string& answer : answers) replies.push_back(HttpReply::Body(answer));
        gateway.Answer(replies);
    }
    // Switches to cards whose sum the host chooses at the sale; the fixture starts with
    // fixed-value cards.
    void TopUpCards() { driver.SetProtocolSettings({{"FixSumm", "0"}}); }
    int Requests() const { return gateway.Requests().size(); }
    // Gives an empty text when nothing was sent, so a comparison fails plainly instead of reading
    // the last element of an empty list.
    std::string LastBody() const { return gateway.Requests().empty() ? "" : gateway.Requests().back().Body; }
};

// Moves on by one character after a match, so overlapping matches count: "aa" is found twice in
// "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The total already includes the reward: a commission of 25 and a reward of 150 give Fee("175",
// "150"). Fractions are written with a comma here, as in "300,5".
std::string Fee(const std::string& total, const std::string& reward) {
    return total +
           " рублей - размер вознаграждения, включающий вознаграждение платежного агента, при этом вознаграждение "
           "платежного агента составляет " +
           reward + " рублей.";
}

}  // namespace

TEST_F(RusStandart, AFixedValueCardIsRegisteredAtItsValueWithTheRewardForIt) {
    // A value with its own setting gets that reward: 3000 gives 150 + 25 = 175. A value with no
    // setting of its own, 2000, gets none and costs only the commission of 25. An amount of 0
    // falls back to the general Reward of 100. Both comma and dot are accepted as decimal signs.
    const struct {
        std::string Amount, Comm;
        double Price;
        std::string FeeText;
        double FeePrice;
    } cases[] = {
        {"<rsb_ns:amount>3000</rsb_ns:amount>", "<rsb_ns:comm>25</rsb_ns:comm>", 3000, Fee("175", "150"), 175},
        {"<rsb_ns:amount>2000</rsb_ns:amount>", "<rsb_ns:comm>25</rsb_ns:comm>", 2000, Fee("25", "0"), 25},
        {"<rsb_ns:amount>15000,00</rsb_ns:amount>", "<rsb_ns:comm>0.5</rsb_ns:comm>", 15000, Fee("300,5", "300"),
         300.5},
        // Each number is read by itself: a missing one is 0, and the other keeps its value.
        {"", "<rsb_ns:comm>25</rsb_ns:comm>", 0, Fee("125", "100"), 125},
        {"<rsb_ns:amount>3000</rsb_ns:amount>", "", 3000, Fee("150", "150"), 150},
        {"<rsb_ns:amount></rsb_ns:amount>", "<rsb_ns:comm/>", 0, Fee("100", "100"), 100},
    };
    for (const auto& row : cases) {
        // The host keeps adding to its list, and the checks below expect exactly the two wares of
        // this row.
        host.Wares.clear();
        Reply({Checked(row.Amount, row.Comm)});
        EXPECT_EQ(Sell(kCard), 1) << driver.Description();
        EXPECT_EQ(LastBody(), CheckRequest(kCard));
        ASSERT_THAT(host.Wares, SizeIs(2));
        const std::string payId = host.Wares[0].ServicePayID;
        // The sum in the ID has two decimals and a dot whatever the gateway sent, so "15000,00"
        // ends as 15000.00.
        EXPECT_THAT(payId, MatchesRegex(kPayIdPattern + FormatWithDot("%.2f", row.Price)));
        EXPECT_EQ(driver.GetText("ServicePayID"), payId);
        // Card value and fee are separate wares with their own codes but share one ServicePayID.
        EXPECT_THAT(host.Wares, ElementsAre(FieldsAre("Оплата Стоимости Предоплаченной Карты", "S1", row.Price, payId),
                                            FieldsAre(row.FeeText, "K1", row.FeePrice, payId)));
    }
    EXPECT_THAT(host.CallsOf("PrintSlip"), IsEmpty());
    EXPECT_THAT(driver.Operator.ProgressMessages(),
                Contains("Производится запрос информации по Предоплаченной карте. Подождите..."));
}

TEST_F(RusStandart, ATopUpCardTakesItsSumFromTheHostAndTheCustomersSignature) {
    TopUpCards();
    Reply({kCardOf3000});
    // The host's sum wins over the 3000 in the gateway's answer. The fee then uses the general
    // Reward, 100 + 25 = 125, and not the 150 set for 3000.
    host.Sums = {1500.5};
    driver.Operator.Expect("Покупатель подписал чек подтверждающий Первоначальный Лимит карты?").Press("Да");
    EXPECT_EQ(Sell(kCard), 1);
    // The host is offered the range 500 to 15000 with 500 preset. The slip comes before the wares
    // because registration waits for the customer's signature.
    EXPECT_THAT(host.Calls, ElementsAre("GetSum 'Пополнение' 'Сумма от 500 до 15000' 500..15000 =500 /1", "PrintSlip",
                                        "RegisterWare", "RegisterWare"));
    const std::string payId = LastPayId();
    EXPECT_THAT(payId, MatchesRegex(kPayIdPattern + "1500.50"));
    EXPECT_THAT(host.Wares,
                ElementsAre(FieldsAre("Оплата Стоимости Пополняемой Предоплаченной Карты", "S1", 1500.5, payId),
                            FieldsAre(Fee("125", "100"), "K1", 125, payId)));
    // The moment of the sale is not known beforehand, so the date line of the slip is compared
    // with what the driver reports.
    const std::string date = driver.GetText("TransDate");
    EXPECT_THAT(
        host.Slips,
        ElementsAre(ElementsAre(
            "           МАГАЗИН            ", "     ЧЕК, подтверждающий      ", "     Первоначальный Лимит     ",
            "  Пополняемой предоплаченной  ", "   карты ЗАО \"Банк Русский    ", "          Стандарт\"           ", "",
            "Дата активации Пополняемой", "Предоплаченной карты:", date, "", "Пополняемая Предоплаченная", "карта",
            "АКТИВИРОВАНА", "", "Лимит Пополняемой", "Предоплаченной карты: 1500,5", "рубли РФ", "",
            "Валюта: рубли РФ (643)", "", "Номер Пополняемой", "Предоплаченной карты:", kCard, "", "ПОДПИСЬ КЛИЕНТА",
            "            __________________", "           Спасибо            ")));
    EXPECT_THAT(driver.Slip(), IsEmpty());

    // The slip is printed before the question; without a signature nothing goes to the receipt.
    host.Calls.clear();
    // Emptied so that the check below proves that the refused signature registered nothing, rather
    // than finding the wares of the first sale.
    host.Wares.clear();
    host.Sums = {600};
    Reply({kCardOf3000});
    driver.Operator.Expect("Покупатель подписал чек").Press("Нет");
    // A missing signature is not an error: the sale still returns 1, and only the absent wares
    // show that nothing was sold.
    EXPECT_EQ(Sell(kCard), 1);
    EXPECT_THAT(host.Calls, ElementsAre(StartsWith("GetSum"), "PrintSlip"));
    EXPECT_THAT(host.Wares, IsEmpty());

    // A cancelled sum dialog abandons the sale silently.
    host.Calls.clear();
    Reply({kCardOf3000});
    // No sum was set for this sale, so the dialog counts as cancelled. That happens after the
    // check answer and before the slip, which is why GetSum is the only call.
    EXPECT_EQ(Sell(kCard), -199);
    EXPECT_EQ(driver.Description(), "Операция прервана");
    EXPECT_THAT(host.Calls, ElementsAre(StartsWith("GetSum")));
    EXPECT_EQ(driver.GetInt("AuthState"), 0);
}

TEST_F(RusStandart, TheActivationOfATopUpCardSendsItsAmount) {
    TopUpCards();
    // The amount is the third field of the ServicePayID, sent without trailing zeros: 1500.50 goes
    // out as 1500.5. A missing field is sent as 0 and does not stop the activation.
    const struct {
        std::string PayId, Amount;
    } cases[] = {{kCard + ",29.12.2026 10:00:00,1500.50", "1500.5"},
                 {kCard + ",29.12.2026 10:00:00,700", "700"},
                 {kCard + ",29.12.2026 10:00:00", "0"}};
    // All rows use one card, yet each is sent, because the IDs differ as whole texts and none
    // counts as a repeat. The index i follows the counter, which gives 2, 3 and 4.
    for (int i = 0; const auto& row : cases) {
        Reply({Activated()});
        EXPECT_EQ(Activate(row.PayId), 1) << driver.Description();
        const std::string id = StrBetween(LastBody(), "<rsb_ns:transaction-id>", "<");
        EXPECT_EQ(LastBody(), Request("<rsb_ns:operation>pay</rsb_ns:operation>\r\n<rsb_ns:idcard>" + kCard +
                                      "</rsb_ns:idcard>\r\n<rsb_ns:transaction-id>" + id +
                                      "</rsb_ns:transaction-id>\r\n<amount>" + row.Amount + "</amount>\r\n"));
        // The counter starts from 1, so the first preparation has 2. Above it lies today's MS-DOS date.
        EXPECT_EQ(StrToInt64(id) & 0xFFFFFFFF, 2 + i++);
        const TDateTime today = Now();
        // The date takes the top 16 bits: years since 1980, then 4 bits of month and 5 of day. For
        // 29.12.2026 that is 46 * 512 + 12 * 32 + 29 = 23965. Bits 32 to 47 are not compared.
        EXPECT_EQ(StrToInt64(id) >> 48, ((today.Year - 1980) << 9) | (today.Month << 5) | today.Day);
    }
    // The whole card number, as the answer gives it, and the word for a top-up card in both of its forms.
    EXPECT_THAT(
        host.Slips.back(),
        ElementsAre("           МАГАЗИН            ", "           ON LINE            ",
                    "        ЧЕК АКТИВАЦИИ         ", "  Пополняемой Предоплаченной  ",
                    " карты, выпущенной ЗАО \"Банк  ", "      Русский Стандарт\"       ", "",
                    "Дата активации Пополняемой", "Предоплаченной карты:", "29.12.2026 10:15:00", "",
                    "Пополняемая Предоплаченная кар", "АКТИВИРОВАНА", "", "Лимит Пополняемой Предоплаченн",
                    "3000 рубли РФ", "", "Валюта: рубли РФ (643)", "", "Номер Пополняемой Предоплаченн", kTestCard, "",
                    "Код Авторизации: A7K", "", "Подписывая Чек Вы соглашаетесь", "с Условиями обслуживания",
                    "предоплаченных карт", "", "ПОДПИСЬ КЛИЕНТА", "            __________________", "",
                    "ПОДПИСЬ КАССИРА", "            __________________", "           Спасибо            "));
}

// A ServicePayID is sent once: its first outcome comes back without the gateway, whatever it was.
TEST_F(RusStandart, AnActivationIsReplayedAndNeverSentAgain) {
    // Three cards for three outcomes: approved, refused, and answered with something that cannot
    // be read. Separate IDs keep the first round from replaying anything.
    const std::string done = kCard + ",29.12.2026 10:00:00,3000.00";
    const std::string refused = "1111222233334444,29.12.2026 10:00:00,3000.00";
    const std::string lost = "5555666677778888,29.12.2026 10:00:00,3000.00";
    gateway.Answer({HttpReply::Body(Activated()),
                    HttpReply::Body(Answer(Error("5", "<description>Карта заблокирована</description>"))),
                    HttpReply::Body("<html>Bad gateway", 502)});
    EXPECT_EQ(Activate(done), 1);
    // A refusal is shown to the operator, so the message must be expected before the call. The
    // unreadable answer after it brings no message.
    driver.Operator.Expect("Карта заблокирована (5)").Press("ОК");
    EXPECT_EQ(Activate(refused), -10000);
    EXPECT_EQ(Activate(lost), -2007);
    // Three activations made three requests although ConnectCount is 2, so the 502 answer was not
    // retried.
    ASSERT_EQ(Requests(), 3);
    ASSERT_THAT(host.CallsOf("PrintSlip"), SizeIs(1));

    // The replay reports success but prints no second slip, as the count of one at the end
    // confirms.
    EXPECT_EQ(Activate(done), 1);
    // The gateway's own words do not come back on a replay; the operator sees the general text
    // instead of "Карта заблокирована".
    driver.Operator.Expect("Ошибка АС").Press("ОК");
    EXPECT_EQ(Activate(refused), -10000);
    driver.Operator.Expect("Ошибка АС").Press("ОК");
    // The lost activation first gave -2007 but is replayed as the refusal -10000, with a message
    // for the operator.
    EXPECT_EQ(Activate(lost), -10000);
    EXPECT_EQ(Requests(), 3);
    EXPECT_THAT(host.CallsOf("PrintSlip"), SizeIs(1));
    EXPECT_EQ(driver.Authorize(kFinish, 0), 1);
}

// The host activates the card by the ServicePayID that the sale gave; one without a card goes nowhere.
TEST_F(RusStandart, AnActivationTakesTheSalesServicePayIDAndNeedsItsCard) {
    // Both an empty ID and one whose first field is empty are turned down before the gateway is
    // contacted.
    for (const std::string payId : {"", ",29.12.2026 10:00:00,3000.00"}) {
        EXPECT_EQ(Activate(payId), -1038);
        EXPECT_EQ(driver.GetInt("AuthState"), 0);
    }
    EXPECT_EQ(Requests(), 0);
    EXPECT_THAT(host.Calls, IsEmpty());

    Reply({kCardOf3000, Activated(kCard)});
    ASSERT_EQ(Sell(kCard), 1);
    // Only the operation is set and no ServicePayID is passed, so the activation has to use the
    // one that the sale left in the driver.
    driver.Set("OperationType", kActivation);
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 1);
    EXPECT_THAT(LastBody(), HasSubstr("<rsb_ns:idcard>" + kCard + "</rsb_ns:idcard>"));
    EXPECT_THAT(host.Slips, ElementsAre(Contains("3000 рубли РФ")));

    // A customer who does not sign leaves the card and the moment of the check.
    TopUpCards();
    Reply({kCardOf3000});
    host.Sums = {700};
    driver.Operator.Expect("Покупатель подписал чек").Press("Нет");
    EXPECT_EQ(Sell(kCard), 1);
    // Drops the trailing comma from the pattern. The whole text must match, so this proves that
    // the ID has no sum field when the customer did not sign.
    EXPECT_THAT(driver.GetText("ServicePayID"), MatchesRegex(kPayIdPattern.substr(0, kPayIdPattern.size() - 1)));
}

// A sale that fails leaves no ServicePayID of the sale before it for the host to activate.
TEST_F(RusStandart, AFailedSaleLeavesNoServicePayIDOfTheOneBefore) {
    // A successful sale first fills the property; otherwise an empty value after the failure would
    // prove nothing.
    Reply({kCardOf3000});
    ASSERT_EQ(Sell(kCard), 1);
    ASSERT_THAT(driver.GetText("ServicePayID"), Not(IsEmpty()));
    Reply({Answer(Error("7", "<description>Карта не найдена</description>"))});
    driver.Operator.Expect("Карта не найдена (7)").Press("ОК");
    EXPECT_EQ(Sell(kCard), -10000);
    EXPECT_EQ(driver.GetText("ServicePayID"), "");
}

TEST_F(RusStandart, TheGatewayIsTriedConnectCountTimesAndAGluedAnswerIsCut) {
    driver.Set("ResponseTimeout", 1);
    driver.SetProtocolSettings({{"ConnectCount", "3"}});
    // A second XML declaration marks where another answer begins. Everything from there on is
    // dropped, so code 9 in the second part must not turn the sale into a refusal.
    const std::string glued = kCardOf3000 + "<?xml version=\"1.0\"?>" + Answer(Error("9"));
    gateway.Answer({HttpReply::Silence(), HttpReply::Silence(), HttpReply::Body(glued)});
    EXPECT_EQ(Sell(kCard), 1) << driver.Description();
    ASSERT_EQ(Requests(), 3);
    for (const HttpRequest& request : gateway.Requests()) EXPECT_EQ(request.Body, CheckRequest(kCard));
    // 3000 and 150 + 25 = 175 come from the first of the two glued answers.
    EXPECT_THAT(host.Wares, ElementsAre(FieldsAre(_, _, 3000, _), FieldsAre(_, _, 175, _)));
    const std::string log = driver.Log();
    // The request is logged once for all three attempts, with the timeout in milliseconds: 1
    // second appears as 1000.
    EXPECT_EQ(CountOf(log, "Запрос RusStandart к серверу Timeout: 1000 URL: https://" + Address(gateway) + " ("), 1);

    // A ConnectCount of 0 still means one attempt, so the total rises from 3 to 4.
    driver.SetProtocolSettings({{"ConnectCount", "0"}});
    gateway.Answer({HttpReply::Silence()});
    EXPECT_EQ(Sell(kCard), -2007);
    EXPECT_EQ(Requests(), 4);
}

TEST_F(RusStandart, ACheckAnswerWithACodeIsARefusalWhateverElseItLacks) {
    // A failure element with a code other than 0 gives -2007 and "code:description", with nothing
    // after the colon if the description is missing. A failure code of 0 is passed over, and the
    // error element then decides. An amount that is present but no number fails the sale, whereas
    // a missing or empty one counts as 0.
    const struct {
        std::string Answer;
        int Code;
        std::string Description;
    } cases[] = {
        {Answer("<rsb_ns:failure><rsb_ns:error-code>12</rsb_ns:error-code></rsb_ns:failure>"), -2007,
         std::string(kUndecodable) + "12:"},
        {Answer("<rsb_ns:failure><rsb_ns:error-code>12</rsb_ns:error-code>"
                "<rsb_ns:error-description>Нет карты</rsb_ns:error-description></rsb_ns:failure>"),
         -2007, std::string(kUndecodable) + "12:Нет карты"},
        {Answer("<rsb_ns:failure><rsb_ns:error-code>0</rsb_ns:error-code></rsb_ns:failure>" + Error("7", "") +
                "<rsb_ns:amount>3000</rsb_ns:amount>"),
         -10000, "Ошибка АС (7)"},
        {Answer(Error("7", "<description>Карта не найдена</description>")), -10000, "Карта не найдена (7)"},
        {Checked("<rsb_ns:amount>3 000 р.</rsb_ns:amount>"), -2007, kUndecodable},
        {Checked("<rsb_ns:amount>3000</rsb_ns:amount>", "<rsb_ns:comm>x</rsb_ns:comm>"), -2007, kUndecodable},
        {"", -2007, "Ошибка связи с сервером"},
        {"Сервис недоступен", -2007, "Ошибка связи с сервером Ошибка разбора XML."},
    };
    for (const auto& row : cases) {
        Reply({row.Answer});
        // Only a refusal opens a message for the operator; the -2007 rows leave their text in the
        // description alone.
        if (row.Code == -10000) driver.Operator.Expect(row.Description).Press("ОК");
        EXPECT_EQ(Sell(kCard), row.Code);
        EXPECT_THAT(driver.Description(), StartsWith(row.Description));
        EXPECT_EQ(driver.GetInt("AuthState"), 0);
    }
    // Checked once after the loop, as no row may reach the host with a ware, a sum request or a
    // slip.
    EXPECT_THAT(host.Calls, IsEmpty());
}

TEST_F(RusStandart, APaymentAnswerActivatesOnlyWithItsContainerAndEachValueIsReadByItself) {
    Reply({Answer(Error("0"))});
    const std::string first = kCard + ",29.12.2026 10:00:00,3000.00";
    EXPECT_EQ(Activate(first), -2007);
    EXPECT_EQ(driver.Description(), std::string(kUndecodable) + "В ответе нет элемента rsb_ns:container");
    // The outcome was stored although the answer was unusable, so the repeat gives the same code
    // and the request count stays at 1.
    EXPECT_EQ(Activate(first), -2007) << "as journalled";
    EXPECT_EQ(Requests(), 1);
    EXPECT_THAT(host.Calls, IsEmpty());

    // The previous customer's card must not show through what this answer lacks.
    Reply({Activated("4000111122223333"),
           Container("<rsb_ns:amount>много</rsb_ns:amount><rsb_ns:authcode>B9</rsb_ns:authcode>")});
    EXPECT_EQ(Activate("4000111122223333,29.12.2026 10:00:00,1000.00"), 1);
    // This answer has no card and an amount that is no number. Both are then taken from the
    // ServicePayID: card 4000999988887777 and sum 5000. Unlike at the check, an unreadable amount
    // does not fail a payment that the gateway has approved.
    EXPECT_EQ(Activate("4000999988887777,29.12.2026 10:00:00,5000.00"), 1);
    EXPECT_EQ(driver.GetText("AuthCode"), "B9");
    EXPECT_EQ(driver.GetFloat("Sum"), 5000);
    EXPECT_THAT(host.Slips.back(),
                AllOf(Contains("4000999988887777"), Contains("Код Авторизации: B9"), Contains("5000 рубли РФ")));
}

TEST_F(RusStandart, ACardThatTheHostDoesNotTakeGetsNoReward) {
    Reply({kCardOf3000});
    // A result other than 0 from the host means that it did not take the ware. The sale stops at
    // the first one with -5, so no fee is charged for a card that is not on the receipt.
    host.WareResults = {1};
    EXPECT_EQ(Sell(kCard), -5);
    EXPECT_THAT(host.Calls, ElementsAre("RegisterWare"));
    EXPECT_THAT(host.Wares, IsEmpty());
}

TEST_F(RusStandart, CardNumbersShowInTheLogByTheirLastFourCharacters) {
    TopUpCards();
    host.Sums = {700};
    Reply({kCardOf3000, Activated()});
    driver.Operator.Expect("Покупатель подписал чек").Press("Да");
    ASSERT_EQ(Sell(), 1);
    ASSERT_EQ(Activate(LastPayId()), 1);
    // One slip is for the customer's signature at the sale, the other for the activation. Both
    // reach the log, so both have to be masked there.
    ASSERT_THAT(host.Slips, SizeIs(2));
    const std::string log = driver.Log();
    // The number is hidden wherever it turns up: in a property, as the first field of the
    // ServicePayID, in request and answer elements, and alone on a line of the slip. The expiry is
    // replaced whole.
    for (const char* masked :
         {"Set_Barcode ************5678\r\n", "ServicePayID = ************5678,",
          "<rsb_ns:idcard>************5678</rsb_ns:idcard>", "<rsb_ns:card>************5678</rsb_ns:card>",
          "<rsb_ns:expiry>*****</", "RequestPrintSlip:\r\n", "Предоплаченной карты:\r\n************5678\r\n"}) {
        EXPECT_THAT(log, HasSubstr(masked));
    }
    ExpectNoSecrets(driver, {kExpiry, kCredentials});
}

// An answer that fails is logged before anything of it is read: its card and expiry are hidden by where they stand.
TEST_F(RusStandart, TheAnswersCardAndExpiryAreHiddenAlsoWhenItFails) {
    // The driver is never given this number as input, so it can be hidden only by recognising the
    // element around it.
    const std::string other = "4000111122223333";
    const std::string held =
        "<rsb_ns:container><rsb_ns:card>" + other + "</rsb_ns:card><rsb_ns:expiry>" + kExpiry + "</rsb_ns:expiry>";
    // The first answer is complete but reports a failure, the second leaves its container open,
    // and the third has another prefix and an unclosed card element. Masking therefore cannot wait
    // for the answer to be parsed.
    Reply({Answer("<rsb_ns:failure><rsb_ns:error-code>12</rsb_ns:error-code></rsb_ns:failure>" + held +
                  "</rsb_ns:container>"),
           Answer(held), "<x:card>" + other + "<x:expiry>" + kExpiry + "</x:expiry>"});
    // Each call has an ID of its own; a repeated one would be replayed and leave a queued answer
    // unused.
    EXPECT_EQ(Activate(kCard + ",29.12.2026 10:00:00,3000.00"), -2007);
    EXPECT_EQ(Activate("1111222233334444,29.12.2026 10:00:00,3000.00"), -2007);
    EXPECT_EQ(Activate("5555666677778888,29.12.2026 10:00:00,3000.00"), -2007);
    ASSERT_EQ(Requests(), 3);
    EXPECT_THAT(driver.Log(), AllOf(HasSubstr("<rsb_ns:card>************3333</rsb_ns:card><rsb_ns:expiry>*****<"),
                                    HasSubstr("<x:card>************3333<x:expiry>*****<")));
    ExpectNoSecrets(driver, {other, kExpiry});
}

TEST_F(RusStandart, PreparationAndTheOperationsWithoutTheGateway) {
    // An operation that the protocol does not know is rejected when it is set, before any
    // preparation.
    EXPECT_EQ(driver.TrySet("OperationType", 1), -1020);
    for (const int operation : {kSale, kActivation, kFinish}) {
        driver.Set("OperationType", operation);
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        // The Need flags tell the host which input to supply: a barcode for the sale only, a
        // ServicePayID for the activation only.
        EXPECT_EQ(driver.GetBool("NeedBarcode"), operation == kSale);
        EXPECT_EQ(driver.GetBool("NeedServicePayID"), operation == kActivation);
        EXPECT_FALSE(driver.GetBool("NeedSumm") || driver.GetBool("NeedAccount"));
        EXPECT_TRUE(driver.GetBool("NeedCommitPayment"));
    }
    // The loop ended with kFinish prepared, so this carries out the finish, which needs no
    // gateway.
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 1);
    EXPECT_EQ(driver.Description(), "Операция завершена");
    EXPECT_TRUE(driver.GetBool("NeedSumm"));
    EXPECT_EQ(Requests(), 0);

    driver.SetProtocolSettings({{"URL", ""}});
    TRegistry key;
    ASSERT_TRUE(key.OpenKeyReadOnly(kDeviceKey));
    // Read before the sale, so that the comparison below shows that a sale stopped by bad settings
    // uses up no transaction number.
    const int counter = key.ReadInteger("AgentTransID");
    EXPECT_EQ(Sell(), -1032);
    EXPECT_EQ(driver.Description(), "Некорректные настройки платёжной системы Не задан IP-адрес сервера!");
    EXPECT_EQ(key.ReadInteger("AgentTransID"), counter);
}

// Without the host's sink the sale cannot register its wares, while an activation still prints nothing and succeeds.
TEST(RusStandartWithoutSink, TheSaleFailsAndTheActivationGoesOn) {
    // No EventsHost is created here, so the driver has nobody to ask or notify. Till cannot be
    // used, since it brings one along.
    HttpServer gateway(HttpServer::Tls);
    Driver driver(kProtocol, Account(gateway));
    gateway.Answer({HttpReply::Body(kCardOf3000), HttpReply::Body(Activated())});
    EXPECT_EQ(driver.Authorize(kSale, 0, {{"Barcode", kCard}}), -6);
    EXPECT_EQ(driver.Description(), "Не указан интерфейс RemitraEvents!");
    // The ServicePayID is written by hand because the failed sale gave none. The activation
    // succeeds, and its slip shows up only in the log.
    EXPECT_EQ(driver.Authorize(kActivation, 0, {{"ServicePayID", kCard + ",29.12.2026 10:00:00,3000.00"}}), 1);
    EXPECT_THAT(driver.Log(), HasSubstr("RequestPrintSlip:"));
}

TEST(RusStandartSettings, ATextWithoutTheValuesGivesTheUsualOnesAndTheRegistryZeros) {
    Driver driver(kProtocol);
    TStringList device(driver.GetText("DeviceSettings"));
    // Empties only the protocol's part of the device settings and writes the rest back as it was;
    // the driver then fills in the usual values.
    device.SetValue("ProtocolProps", "");
    driver.Set("DeviceSettings", device.Text());
    const Driver::Settings usual{{"ConnectCount", "3"},  {"Reward", "100"},     {"Reward1000", "100"},
                                 {"Reward3000", "150"},  {"Reward5000", "200"}, {"Reward10000", "250"},
                                 {"Reward15000", "300"}, {"FixSumm", "-1"}};
    for (const auto& [name, value] : usual) EXPECT_EQ(driver.ProtocolSettings().Value(name), value) << name;

    // The filled-in values must also survive reopening, so they were stored and not merely shown.
    driver.Reopen();
    EXPECT_EQ(driver.ProtocolSettings().Value("Reward3000"), "150");
    // Values that an earlier version did not store.
    driver.Set("Protocol", 0);
    {
        // The inner block closes the key before the protocol is selected again. The false argument
        // keeps OpenKey from creating a missing key, so the assertion fails if nothing was stored
        // there.
        TRegistry key;
        ASSERT_TRUE(key.OpenKey(std::string(kDeviceKey) + "\\RUSSTANDART_Protocol", false));
        for (const auto& [name, value] : usual) key.DeleteValue(name);
    }
    driver.Set("Protocol", kProtocol);
    // A value missing from the registry reads as 0, not as its usual value: Reward3000 gives 0
    // here, while the empty settings text above gave 150.
    for (const auto& [name, value] : usual) EXPECT_EQ(driver.ProtocolSettings().Value(name), "0") << name;
}

// The five rewards by value stand in for the single one while the box is ticked; OK keeps all six.
TEST(RusStandartSettings, TheFormShowsTheRewardsThatTheBoxChooses) {
    Driver driver(kProtocol, {{"FixSumm", "-1"}, {"Reward", "100"}, {"Reward1000", "0"}});
    // The single reward and the first of the five share this caption, so the state of the box
    // decides which field the caption refers to. Further fields with the same caption are told
    // apart by " #2" to " #5".
    constexpr char kReward[] = "Вознаграждение платёжного агента:";
    for (const int size : {8, 14}) {
        driver.Set("DialogFontSize", size);
        Dialog::Fields ticked, unticked;
        // The steps are set up here and run when the properties dialog opens, so ticked and
        // unticked are filled only after that call. The stored Reward1000 of 0 appears as 1. The
        // 1200 goes to Reward1000 while the box is ticked, the 90 to the single Reward after it is
        // cleared.
        driver.Operator.Expect("Параметры АС \"Русский стандарт\"")
            .Check(kReward, "1")
            .ReadAll(ticked)
            .Set(kReward, "1200")
            .Tick("Карта с фиксированной суммой", false)
            .ReadAll(unticked)
            .Set(kReward, "90")
            .Press("OK");
        ASSERT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
        EXPECT_TRUE(ticked.contains(std::string(kReward) + " #5"));
        EXPECT_FALSE(unticked.contains(std::string(kReward) + " #2"));
        const TStringList settings = driver.ProtocolSettings();
        EXPECT_EQ(settings.Value("FixSumm"), "0");
        EXPECT_EQ(settings.Value("Reward"), "90");
        // The 1200 was entered before the box was cleared and its field is gone from the form by
        // then, yet OK still saves it.
        EXPECT_EQ(settings.Value("Reward1000"), "1200");
        // Cancel stores nothing, whatever was changed.
        const std::string before = driver.ProtocolSettings().Text();
        // The box is now clear, so the caption leads to the single reward of 90. Both a number and
        // the box are changed before cancelling, to show that neither is kept.
        driver.Operator.Expect("Параметры АС \"Русский стандарт\"")
            .Check(kReward, "90")
            .Set(kReward, "300")
            .Tick("Карта с фиксированной суммой")
            .Press("Отмена");
        ASSERT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
        EXPECT_EQ(driver.ProtocolSettings().Text(), before);
        // Puts back what the first steps of the next round rely on: a ticked box and a Reward1000
        // of 0 that the form shows as 1.
        driver.SetProtocolSettings({{"FixSumm", "-1"}, {"Reward1000", "0"}});
    }
}
