/*
 * Tests the driver's protocol 32 against a scripted automation object that stands in for the
 * discount server. DiscountServer registers a factory whose objects answer from its public fields,
 * so a test changes a field and the next call sees it; only the state is copied when an object is
 * made. Joined adapts the same server to the shared failure table, and the Astor fixture serves
 * the tests written out here. The driver makes the object at its first use and keeps it, so many
 * checks compare the server's call log, often emptied with TakeCalls between steps.
 */
#include "tests/standins/Automation.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kAstor = 32;
// Values for the driver's OperationType. kPayment, kBalance and kDiscount read a card as part of
// the operation, while kCardBalance, kBonusPayment and kAccrual are given a BonusCard, the
// property that kEntry fills.
enum {
    kPayment = 0,
    kBalance = 8,
    kDiscount = 10,
    kEntry = 11,
    kCardBalance = 12,
    kBonusPayment = 13,
    kAccrual = 14,
};
const std::string kStarted = "<State Value=\"Started\"/>";
const std::string kUninitialized = "<State Value=\"Uninitialized\"/>";

// The discount server's object.
struct DiscountServer {
    // The factory and the method handlers hold this object's address, so it must stay in place and
    // outlive the resolvers that the driver still holds.
    DiscountServer() {
        server.Register("DiscountServerWrapper.DiscountResolver", [this] {
            if (Absent) throw std::runtime_error("not installed");
            // Copied here, so a new object begins in the state scripted at its making; a later
            // change to State reaches only objects made after it.
            std::string state = State;
            AutomationObject resolver = server.New("Resolver");
            resolver
                .Method("GetState",
                        [this, state](auto&) mutable {
                            // The first read gives the scripted state and later ones give
                            // kStarted. The old value is saved before the overwrite, otherwise an
                            // object scripted as Uninitialized would report Started at once.
                            const std::string now = state;
                            state = kStarted;
                            return TVariant(now);
                        })
                .Returns("Init")
                .Method("Start", [this](auto&) { return Answer(StartFails); })
                .Method("GetVersion", [this](auto&) { return TVariant(Version); })
                .Method("IsBonusActiveProgram", [this](auto&) { return TVariant(BonusProgramme); })
                .Method("GetCardBalance", [this](auto&) { return Answer(Refusal, Balance); })
                .Method("SubtractBonus", [this](auto&) { return Answer(Refusal); })
                .Method("AccrualBonus", [this](auto&) { return Answer(Refusal); })
                .Method("GetCardDiscount", [this](auto& arguments) {
                    // Called for its exception alone: a scripted refusal leaves the by-reference
                    // arguments as they came.
                    Answer(Refusal);
                    // The object may write back whatever comes by reference.
                    arguments[1] = 1.0;
                    // Differs from the 7 of the settings, so a driver that kept the written-back
                    // value would show 999 in its next request.
                    arguments[2] = 999;
                    // Carries the programme out to the driver: true makes it refuse a discount,
                    // false makes it refuse the balance of a bonus card.
                    arguments[3] = TVariant(IsBonus);
                    return TVariant(Percent);
                });
            return resolver;
        });
    }

    // The object's own failure, when one is scripted.
    static TVariant Answer(const std::string& failure, const TVariant& result = {}) {
        // An empty text means success, so clearing the field ends the failure for the calls that
        // follow.
        if (!failure.empty()) throw std::runtime_error(failure);
        return result;
    }

    int MoneyRequests() const {
        // The log holds calls together with their arguments, so only the front of the text is
        // compared. Reading a discount or a balance does not count as moving money.
        return std::ranges::count_if(server.Calls(), [](const std::string& call) {
            return call.starts_with("Resolver.SubtractBonus") || call.starts_with("Resolver.AccrualBonus");
        });
    }
    // What the driver asked, without the state and version that every preparation reads.
    std::vector<std::string> Requests() const {
        std::vector<std::string> requests;
        for (const std::string& call : server.Calls()) {
            if (call != "Resolver.GetState()" && call != "Resolver.GetVersion()") requests.push_back(call);
        }
        return requests;
    }

    Automation server;
    bool Absent = false;
    std::string State = kStarted;
    std::string StartFails;
    std::string Version = "4.0.2";
    // Answer of IsBonusActiveProgram. It is separate from IsBonus below, which goes back through
    // GetCardDiscount.
    bool BonusProgramme = true;
    double Balance = 321.5;
    // The number that GetCardDiscount returns. The discount operation takes it as a percentage,
    // while the bonus card's balance takes it as the sum itself: 5 gives a discount of 50 on 1000
    // in the one and a Sum of 5 in the other.
    double Percent = 5;
    bool IsBonus = false;
    std::string Refusal;
};

// Lets the failure table drive the discount server: it arranges a behaviour, pays through the
// driver and then reads back what the server received.
struct Joined : OutsideSystem {
    explicit Joined(Driver& host) : driver(host) {
        // With barcodes off only the magnetic card is left, so a payment asks the operator for no
        // card type.
        driver.SetProtocolSettings({{"ShopID", "7"}, {"AllowBarcodeCards", "0"}});
    }

    void Arrange(Behaviour behaviour) override {
        // Both fields are set on each call, so a behaviour arranged earlier leaves nothing behind.
        astor.Absent = behaviour == Behaviour::IsAbsent;
        astor.Refusal = behaviour == Behaviour::Refuses ? "Недостаточно бонусов на карте" : "";
    }
    int Pay() override { return driver.Sale(100, kTestTrack); }
    int MoneyRequests() const override { return astor.MoneyRequests(); }
    // The leading :: is needed because inside this struct the plain name means the struct itself,
    // not the function.
    std::string Received() const override { return ::Joined(astor.Requests()); }

    void CheckApproved() override {
        // The whole list is compared, so a second subtraction or an extra request fails the check.
        // The amount travels as text and the card by reference.
        EXPECT_THAT(astor.Requests(),
                    ElementsAre("new Resolver", "Resolver.SubtractBonus(&'" + kTestCard + "', '100', 7)"));
        EXPECT_THAT(driver.Slip(), Contains("ОПЛАТА БОНУСОМ"));
        EXPECT_EQ(driver.GetInt("AuthState"), 0);
    }
    void CheckRefused() override {
        EXPECT_EQ(driver.Description(), "Недостаточно бонусов на карте");
        EXPECT_THAT(driver.Slip(), IsEmpty());
    }

    Driver& driver;
    DiscountServer astor;
};

// A refusal by the server ends in -10000, an object that cannot be created in -13. Connect gives
// the table a Joined, with a DiscountServer of its own, over the driver that is passed in.
const ProtocolData kData{
    .Protocol = kAstor,
    .Connect = [](Driver& driver) { return std::make_unique<Joined>(driver); },
    .Cases = {{Behaviour::Approves, 0}, {Behaviour::Refuses, -10000}, {Behaviour::IsAbsent, -13, 0}},
    .ChangedSettings = {{"ShopID", "7"}, {"AllowMagneticCards", "0"}, {"AllowBarcodeCards", "0"}},
    .FormCaption = "Параметры АС \"RS.Loyalty.АСТОР\"",
    // The server is asked about no card, and refuses; the card entry hands over none.
    .WithoutCard = {{.Type = kPayment, .Code = -10000, .Answer = Behaviour::Refuses},
                    {.Type = kBalance, .Code = -10000, .Answer = Behaviour::Refuses},
                    {.Type = kDiscount, .Code = -10000, .Answer = Behaviour::Refuses},
                    {.Type = kEntry, .Code = 0}},
};

class Astor : public Test {
protected:
    // Slips are laid out for 30 columns here: the seven letters of the header get 11 spaces before
    // them, (30 - 7) / 2 rounded down.
    Astor() { driver.Set({{"CharLineLength", 30}, {"SlipHeader", "МАГАЗИН"}}); }

    // A new methods object, which meets the discount server afresh.
    void Remake() {
        // Going through 0 drops the present methods object together with its resolver; the next
        // use then creates another.
        driver.Set("Protocol", 0);
        driver.Set("Protocol", kAstor);
    }

    // Declared before the driver, so the object is registered when the driver is built and the
    // driver goes away first.
    DiscountServer astor;
    Driver driver{kAstor, {{"ShopID", "7"}}};
};

}  // namespace

JOIN_FAILURE_TABLE(Astor, kData);

// Each case runs two preparations on one methods object. The start-up steps must appear once, and
// each preparation adds one GetVersion at the end.
TEST_F(Astor, StartsTheObjectOnceAsItsStateAsks) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {kStarted, {}},
        {kUninitialized, {"Resolver.Init()", "Resolver.GetState()", "Resolver.Start()", "Resolver.GetState()"}},
        {"<State Value=\"Stopped\"/>", {"Resolver.Start()"}},
    };
    for (const auto& [state, steps] : cases) {
        // Has to be set before the next resolver is made, since the factory copies it then.
        astor.State = state;
        Remake();
        astor.server.TakeCalls();
        driver.Set("OperationType", kBonusPayment);
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0) << driver.Description();
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        std::vector<std::string> expected = {"new Resolver", "Resolver.GetState()"};
        // For Stopped the whole log is new Resolver, GetState, Start, GetVersion, GetVersion.
        // Started adds no step, and Uninitialized goes through Init and Start with the state read
        // after each.
        expected.insert(expected.end(), steps.begin(), steps.end());
        expected.insert(expected.end(), {"Resolver.GetVersion()", "Resolver.GetVersion()"});
        EXPECT_EQ(astor.server.Calls(), expected) << state;
    }

    // A start that fails is tried again at the next use.
    astor.State = "<State Value=\"Stopped\"/>";
    astor.StartFails = "Сервер недоступен";
    Remake();
    driver.Set("OperationType", kBonusPayment);
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -13);
    EXPECT_EQ(driver.Description(), "Ошибка инициализации объекта \"RS.Loyalty.АСТОР\": Сервер недоступен");
    astor.StartFails.clear();
    astor.server.TakeCalls();
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    // Only a new object shows the retry: the failed one has had its state read once and would now
    // report Started.
    EXPECT_THAT(astor.server.Calls(), Contains("new Resolver"));
}

// Servers before the fourth version are asked which programme the shop runs; later ones answer it in the discount.
TEST_F(Astor, ProgrammeOfTheShop) {
    // Version, the shop's programme, operation, result, and whether the programme was asked.
    const std::tuple<std::string, bool, int, int, int> cases[] = {
        {"3.9.1", false, kBonusPayment, -12, 1},
        {"3.9.1", false, kBalance, -12, 1},
        {"3.9.1", true, kDiscount, -12, 1},
        {"v3.1", true, kCardBalance, 0, 1},
        {"", false, kDiscount, 0, 1},
        {"10.2", false, kBonusPayment, 0, 0},
        {"4", true, kDiscount, 0, 0},
        {"4.0", false, kCardBalance, 0, 0},
    };
    // Leaves one kind of card, so the balance and discount rows bring up no card type question.
    driver.SetProtocolSettings({{"ShopID", "7"}, {"AllowBarcodeCards", "0"}});
    // The rows share one object: the version is read at each preparation, so changing the field is
    // enough. 10.2 shows that the major number is compared as a number, since as text it would
    // sort before 4. An empty version counts as an old server.
    for (const auto& [version, bonus, operation, code, asked] : cases) {
        astor.Version = version;
        astor.BonusProgramme = bonus;
        astor.server.TakeCalls();
        driver.Set("OperationType", operation);
        EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), code) << version << ' ' << operation;
        EXPECT_EQ(std::ranges::count(astor.server.Calls(), "Resolver.IsBonusActiveProgram(7)"), asked) << version;
        if (code) {
            // Only the start is compared, because the rest depends on the programme and on the
            // operation it rules out.
            EXPECT_THAT(driver.Description(), StartsWith("Используется ")) << version << ' ' << operation;
        }
    }
}

TEST_F(Astor, Discount) {
    driver.Set({{"AuthorizationType", 0}});
    driver.Operator.Expect("Выберите тип карты").Pick("Карта со штрихкодом");
    ASSERT_EQ(driver.Authorize(kDiscount, 1000, {{"Barcode", "2200123456789"}}), 0) << driver.Description();
    EXPECT_EQ(driver.GetFloat("Discount"), 50);
    // The log shows the arguments as they were sent, before the object wrote its own values over
    // them.
    EXPECT_THAT(astor.Requests(),
                ElementsAre("new Resolver", "Resolver.GetCardDiscount('2200123456789', &1000, &7, &false)"));
    EXPECT_THAT(driver.Slip(), ElementsAre(StartsWith("           МАГАЗИН"), StartsWith("Дата/Время:"), "ЗАПРОС СКИДКИ",
                                           "Сумма скидки:            50.00", "Карта:           2200123456789",
                                           "ОПЕРАЦИЯ УСПЕШНО ЗАВЕРШЕНА"));
    EXPECT_THAT(driver.Log(), Not(HasSubstr("2200123456789")));

    // The object changed the shop that came by reference, and the setting stays.
    astor.server.TakeCalls();
    astor.IsBonus = true;
    driver.Operator.Expect("Выберите тип карты").Pick("Карта со штрихкодом");
    // A server of version 4 tells its programme only in the answer, so the request goes out first
    // and -12 follows.
    EXPECT_EQ(driver.Authorize(kDiscount, 200, {{"Barcode", "2200123456789"}}), -12);
    EXPECT_THAT(astor.Requests(), Contains("Resolver.GetCardDiscount('2200123456789', &200, &7, &false)"));
    EXPECT_EQ(driver.Description(), "Используется бонусно-накопительная программа. Запрос скидки невозможен.");
}

TEST_F(Astor, CardEntryBothWays) {
    driver.Operator.Expect("Выберите тип карты").Pick("Магнитная карта");
    ASSERT_EQ(driver.Authorize(kEntry, 0, {{"DataTracks", ';' + kTestTrack + '?'}}), 0) << driver.Description();
    // Kept now, because the barcode entry below overwrites the property.
    const std::string stripe = driver.GetText("BonusCard");
    driver.Operator.Expect("Выберите тип карты").Pick("Карта со штрихкодом");
    ASSERT_EQ(driver.Authorize(kEntry, 0, {{"Barcode", "2200123456789"}}), 0);
    // The first character tells how the card was read: @ for a barcode, # for the stripe. The
    // bonus card operations take the card in this form and send the number without the mark.
    EXPECT_EQ(driver.GetText("BonusCard"), "@2200123456789");
    EXPECT_THAT(driver.Slip(), IsEmpty());
    EXPECT_THAT(stripe, StartsWith("#"));

    // One kind allowed asks nothing; none fails.
    driver.SetProtocolSettings({{"AllowMagneticCards", "0"}});
    driver.Set("OperationType", kEntry);
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_TRUE(driver.GetBool("NeedBarcode"));
    EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
    driver.SetProtocolSettings({{"AllowMagneticCards", "0"}, {"AllowBarcodeCards", "0"}});
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1032);
    EXPECT_EQ(driver.Description(), "Некорректные настройки платёжной системы (Не заданы типы карт)");
    EXPECT_THAT(astor.MoneyRequests(), 0);
}

TEST_F(Astor, BonusCardOperations) {
    const std::string card = "#" + kTestCard;
    // The sum is worked out from the wares: one item to a line, fields split at the semicolon, the
    // amount second with a decimal comma. 100,5 and 20 make the 120.5 seen in the request.
    ASSERT_EQ(driver.Authorize(kCardBalance, 0, {{"BonusCard", card}, {"WaresData", "A;100,5;;;1\r\nB;20;;;2"}}), -12);
    EXPECT_EQ(driver.Description(), "Используется накопительно-пороговая скидка. Оплата бонусами невозможна.");
    astor.IsBonus = true;
    ASSERT_EQ(driver.Authorize(kCardBalance, 0, {{"BonusCard", card}, {"WaresData", "A;100,5;;;1\r\nB;20;;;2"}}), 0)
        << driver.Description();
    EXPECT_EQ(driver.GetFloat("Sum"), 5);
    EXPECT_THAT(driver.Slip(), IsEmpty());
    ASSERT_EQ(driver.Authorize(kAccrual, 1234.5, {{"BonusCard", card}}), 0);
    EXPECT_THAT(driver.Slip(), Contains("Сумма чека:            1234.50"));
    ASSERT_EQ(driver.Authorize(kBonusPayment, 10.25, {{"BonusCard", "@2200"}}), 0);
    // Covers the test from its start, the refused balance included. The accrual passes its amount
    // as a number, while the payment passes text with a decimal comma, 10,25.
    EXPECT_THAT(astor.Requests(),
                ElementsAre("new Resolver", "Resolver.GetCardDiscount('" + kTestCard + "', &120.5, &7, &false)",
                            "Resolver.GetCardDiscount('" + kTestCard + "', &120.5, &7, &false)",
                            "Resolver.AccrualBonus(&'" + kTestCard + "', 1234.5, 7)",
                            "Resolver.SubtractBonus(&'2200', '10,25', 7)"));
    EXPECT_EQ(driver.GetText("TransType"), "0");

    driver.SetProtocolSettings({{"ShopID", "7"}, {"AllowBarcodeCards", "0"}});
    astor.server.TakeCalls();
    // This balance takes its card from the track, asks GetCardBalance and prints a slip, whereas
    // kCardBalance goes through GetCardDiscount and prints nothing.
    ASSERT_EQ(driver.Authorize(kBalance, 0, {{"DataTracks", ';' + kTestTrack + '?'}}), 0);
    EXPECT_EQ(driver.GetFloat("Sum"), 321.5);
    EXPECT_THAT(astor.Requests(), ElementsAre("Resolver.GetCardBalance(&'" + kTestCard + "', 7)"));
    EXPECT_THAT(driver.Slip(), Contains("ЗАПРОС БАЛАНСА"));
    EXPECT_THAT(driver.Slip(), Contains("Баланс:                 321.50"));
    ExpectNoSecrets(driver);
}

TEST_F(Astor, TheHostReachesTheObject) {
    // Reading the property alone creates the object, before an operation has been prepared.
    EXPECT_TRUE(AutomationObject(driver.Get("DServDLL")).Held());
    EXPECT_THAT(astor.server.Calls(), ElementsAre("new Resolver", "Resolver.GetState()"));
    driver.Set("OperationType", kBonusPayment);
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_THAT(astor.server.Calls(), Not(Contains("new Resolver").Times(2))) << "the same object";
}

TEST_F(Astor, TotalsCountOnlyApprovedRecords) {
    driver.Set({{"RepTerminalID", "T1"}, {"CharLineLength", 26}});
    const auto record = [](int operation, double sum, const char* code) {
        return Driver::Properties{{"RepOperationType", operation}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    // The declined payment of 5 is left out of both count and sum: two records remain, and 100 -
    // 30 gives 70.
    EXPECT_EQ(driver.Report(2, {record(0, 100, "00"), record(0, 5, "51"), record(1, 30, "00")}), 0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Итоги карт. опер.     \r\n"
              "       Терминал: T1       \r\n"
              "--------------------------\r\n"
              "ОПЛАТ:                 001\r\n"
              "                100.00 руб\r\n"
              "ВОЗВРАТОВ:             001\r\n"
              "                 30.00 руб\r\n"
              "ОТМЕН ОПЛАТ:           000\r\n"
              "                  0.00 руб\r\n"
              "ОТМЕН ВОЗВРАТОВ:       000\r\n"
              "                  0.00 руб\r\n"
              "ИТОГО:                 002\r\n"
              "                 70.00 руб\r\n");
    // Totals are built from the host's records alone, so no discount object is made.
    EXPECT_THAT(astor.server.Calls(), IsEmpty());
}
