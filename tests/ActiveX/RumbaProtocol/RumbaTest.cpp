/*
 * Checks how protocol 33 charges a hotel guest through the V81.COMConnector automation object, by
 * card or by room. Hotel registers a simulated connector whose answers are plain fields, read at
 * each call, so a test can change them between operations; charges are counted from its log of
 * calls. By card the driver reads the card's record and then charges; by room it fetches the
 * guests, lets the cashier pick one and charges that room. Joined offers the same Hotel to the
 * shared tables through kData, and the Rumba fixture serves the tests below.
 */
#include "common/rtl/Text.h"
#include "tests/standins/Automation.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HostTimer.h"
#include "tests/support/WaitTable.h"

using namespace testing;

namespace {

constexpr int kHotel = 33;
enum { kPayment = 0, kRefund = 1, kCancelPayment = 2, kCancelRefund = 3 };
enum { kByCard = 0, kByRoom = 1, kCashierChooses = 2 };

const std::string kConnection = "Srvr=\"hotel\";Ref=\"rumba\";Usr=\"Кассир\";Pwd=\"" + kTestPassword + "\";";

// The configuration's card record: used, blocked, reason, limit and currency among fields that we do not read.
std::string CardRecord(const std::string& used, const std::string& limit, const std::string& currency = "810",
                       const std::string& blocked = "0", const std::string& reason = "") {
    // Used is field 1, blocked 8, the reason 9, the limit 10 and the currency 14. The name has a
    // comma inside its quotes, so a split at every comma would shift the fields behind it. The
    // card can still pay the limit less the used amount.
    return used + ",\"Иванов, Иван\",\"\",\"\",\"\",\"\",0," + blocked + ",\"" + reason + "\"," + limit +
           ",1,\"\",\"\",\"" + currency + "\"";
}

std::string GuestLine(const std::string& name, const std::string& room, const std::string& currency = "810") {
    // The room is field 4 and the currency field 11; the blanks around the currency must not make
    // it differ from the driver's.
    return "\"" + name + "\",1,\"\",\"" + room + "\",\"\",\"\",\"\",\"\",\"\",0,\" " + currency + " \"";
}

// The 1C connector and a hotel database behind it.
struct Hotel {
    Hotel() {
        // The handlers capture this, so a Hotel has to stay where it was built.
        server.Register("V81.COMConnector", [this] {
            // One of two ways to fail: here the object cannot be created, while without Connects
            // it is created but Connect gives back an empty value.
            if (Absent) throw std::runtime_error("not installed");
            return server.New("Connector").Method("Connect", [this](auto&) -> TVariant {
                if (!Connects) return {};
                return server.New("Base")
                    .Method("cmGetClientIdentificationCardBalance", [this](auto&) { return TVariant(Card); })
                    .Method("cmGetHotelGuestsList", [this](auto&) { return TVariant(Guests); })
                    .Method("cmChargeExternalService", [this](auto&) { return TVariant(ChargeAnswer); })
                    .Method("cmChargeRoomService", [this](auto&) { return TVariant(ChargeAnswer); });
            });
        });
    }

    int Charges() const {
        // In "Base.cmCharge..." the word starts at 7. Where it is missing, find gives a huge
        // value, so one comparison rejects both that and a word further along, among the
        // arguments.
        return std::ranges::count_if(server.Calls(), [](const std::string& call) { return call.find("Charge") < 9; });
    }
    std::vector<std::string> ChargesMade() const {
        std::vector<std::string> charges;
        for (const std::string& call : server.Calls()) {
            if (call.find("Charge") < 9) charges.push_back(call);
        }
        return charges;
    }

    Automation server;
    bool Absent = false;
    bool Connects = true;
    std::string Card = CardRecord("0", "1000");
    std::string Guests;
    std::string ChargeAnswer;
};

struct Joined : OutsideSystem {
    explicit Joined(Driver& host) : driver(host) { driver.SetProtocolSettings({{"DBPath", kConnection}}); }

    void Arrange(Behaviour behaviour) override {
        hotel.Absent = behaviour == Behaviour::IsAbsent;
        // The charge answers with an error text, and an empty one means success.
        hotel.ChargeAnswer = behaviour == Behaviour::Refuses ? "Недостаточно прав" : "";
        // The record cut after two fields and the one whose used amount is a word both fail before
        // a charge is made. Otherwise 1000 - 150.5 leaves 849.5, enough for the 100 of Pay.
        hotel.Card = behaviour == Behaviour::CutsAnswerShort  ? "150.5,\"Иванов\""
                     : behaviour == Behaviour::AnswersGarbage ? CardRecord("сто", "1000")
                                                              : CardRecord("150.5", "1000");
    }
    int Pay() override { return driver.Sale(100, kTestTrack); }
    int MoneyRequests() const override { return hotel.Charges(); }
    // The leading :: picks the global function of this name; without it the struct itself would be
    // meant.
    std::string Received() const override { return ::Joined(hotel.server.Calls()); }

    void CheckApproved() override {
        EXPECT_THAT(hotel.server.Calls(),
                    ElementsAre("new Connector", "Connector.Connect('" + kConnection + "')",
                                "Base.cmGetClientIdentificationCardBalance(&'" + kTestTrack + "')",
                                "Base.cmChargeExternalService('" + kTestTrack + "', '', 100, '1', '', '')"));
        EXPECT_EQ(driver.GetInt("AuthState"), 0);
        EXPECT_THAT(driver.Slip(), IsEmpty());
    }
    void CheckRefused() override {
        EXPECT_THAT(driver.Description(), EndsWith("(Недостаточно прав)"));
        EXPECT_THAT(driver.Slip(), IsEmpty());
    }

    Driver& driver;
    Hotel hotel;
};

// A card record that cannot be read gives -199, while -2001 covers both a refused charge and a
// connector that is not there.
const ProtocolData kData{
    .Protocol = kHotel,
    .Connect = [](Driver& driver) { return std::make_unique<Joined>(driver); },
    .Cases = {{Behaviour::Approves, 0, 1, 1},
              {Behaviour::Refuses, -2001, 1, 1},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -199, 0, 1},
              {Behaviour::AnswersGarbage, -199, 0, 1}},
    .ChangedSettings = {{"DBPath", kConnection}, {"TypeIdentif", "2"}},
    .FormCaption = "Параметры АС \"Румба8 / 1С:Отель\"",
    // A refund for which the host read no card is posted to none: the hotel system, not the guest before, answers.
    .WithoutCard = {{.Type = kRefund, .Code = 0, .Answer = Behaviour::Approves}},
};

class Rumba : public Test {
protected:
    Driver driver{kHotel, {{"DBPath", kConnection}}};
    Hotel hotel;
};

}  // namespace

JOIN_FAILURE_TABLE(Rumba, kData);
// The connector answers as its call returns; what handles messages is the second before the first call.
JOIN_WAIT_TABLE(Rumba, (SlowAnswer{.Data = kData, .MoreMs = 1000}));
JOIN_CALLS_DURING_WAITS(Rumba, kData);

TEST_F(Rumba, WhatTheHostIsAskedFor) {
    // Read before anything sets it: a fresh driver starts with a sum of 0.1.
    EXPECT_EQ(driver.GetFloat("Sum"), 0.1);
    const std::tuple<int, int, const char*> cases[] = {
        {kByCard, 0, "ReaderEntryDataTracks "},
        {kByCard, 2, "ReaderEntryDataTracks "},
        {kByCard, 1, "KeyboardEntryDataTracks "},
        {kByCard, 3, "KeyboardEntryDataTracks "},
        {kByRoom, 0, "Account "},
    };
    for (const auto& [identification, entry, expected] : cases) {
        driver.SetProtocolSettings({{"TypeIdentif", std::to_string(identification)}});
        driver.Set({{"OperationType", kRefund}, {"AuthorizationType", entry}});
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        std::string needs;
        // The needs are joined into one string, so one that is missing and one too many both fail
        // the comparison.
        for (const std::string what :
             {"ReaderEntryDataTracks", "KeyboardEntryDataTracks", "Account", "ReferenceNumber", "Barcode"}) {
            if (driver.GetBool("Need" + what)) needs += what + ' ';
        }
        EXPECT_EQ(needs, expected) << identification << ' ' << entry;
    }

    // A prepayment and a balance are taken, and refused when prepared.
    for (const int operation : {7, 8}) {
        EXPECT_EQ(driver.TrySet("OperationType", operation), 0);
        EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1020);
    }
    for (const int operation : {4, 5, 9, 13}) EXPECT_EQ(driver.TrySet("OperationType", operation), -1020);
    EXPECT_EQ(driver.Report(2, {{}}), -12);
    // Neither preparing nor the refusals above may even create the connector.
    EXPECT_THAT(hotel.server.Calls(), IsEmpty());
}

TEST_F(Rumba, CashierChoosesHowTheGuestIsKnown) {
    driver.SetProtocolSettings({{"TypeIdentif", "2"}});
    driver.Set("OperationType", kPayment);
    // The choice opens during preparation, because the Need properties that the host reads next
    // depend on it.
    driver.Operator.Expect("Выберите способ идентификации клиента").Pick("Идентификация по номеру комнаты");
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_TRUE(driver.GetBool("NeedAccount"));
    EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));

    driver.Operator.Expect("Выберите способ идентификации клиента").Close();
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -5);
    EXPECT_EQ(driver.GetInt("AuthState"), 0);
}

// Every kind of operation by card; only what takes money from the card needs its balance.
TEST_F(Rumba, ChargesByCard) {
    // Nothing is left on this card, yet a refund and a cancelled payment go through, as they give
    // money back.
    hotel.Card = CardRecord("1000", "1000");
    for (const int operation : {kRefund, kCancelPayment}) {
        // The ; and ? around the track are cut off: the charges below carry the bare track.
        ASSERT_EQ(driver.Authorize(operation, 50, {{"DataTracks", ';' + kTestTrack + '?'}}), 0) << driver.Description();
    }
    // Cancelling a refund takes money again, and 1000 - 950 leaves exactly the 50 asked for.
    hotel.Card = CardRecord("950", "1000");
    EXPECT_EQ(driver.Authorize(kCancelRefund, 50, {{"DataTracks", ';' + kTestTrack + '?'}}), 0);
    EXPECT_EQ(driver.Sale(50, kTestTrack), 0);
    const std::string charge = "Base.cmChargeExternalService('" + kTestTrack + "', '', ";
    // The sum and the '1' or '-1' after it change sign together. A refund and a cancelled payment
    // differ in nothing but the text.
    EXPECT_THAT(hotel.ChargesMade(),
                ElementsAre(charge + "-50, '-1', 'Возврат', '')", charge + "-50, '-1', 'Сторно', '')",
                            charge + "50, '1', 'Отмена возврата', '')", charge + "50, '1', '', '')"));
    // The connection is kept: four operations, one Connect.
    EXPECT_THAT(hotel.server.Calls(), Contains("Connector.Connect('" + kConnection + "')").Times(1));
}

TEST_F(Rumba, TheHostsTimersRunWhileTheConnectorSettlesAndMeetARunningOperation) {
    hotel.Card = CardRecord("950", "1000");
    std::vector<int> codes;
    const HostTimer timer(50, [&] { codes.push_back(driver.Call("OnLineAuthorization")); });
    EXPECT_EQ(driver.Sale(50, kTestTrack), 0) << driver.Description();
    EXPECT_THAT(codes, AllOf(SizeIs(Ge(10u)), Each(-10)));
    // The calls from the timer were turned away with -10, and the single charge shows that none of
    // them took money.
    EXPECT_THAT(hotel.ChargesMade(), SizeIs(1));
}

TEST_F(Rumba, RefusesWhatTheCardDoesNotCover) {
    // In the first row 1000 - 950 leaves 50, which does not cover 60, and the text names the 50.
    // The third card is in 643 while the driver charges in 810. An empty record means that there
    // is no such card.
    const std::tuple<std::string, double, int, std::string> cases[] = {
        {CardRecord("950", "1000"), 60, -10012, ". Оплата превышает максимально возможное значение (50)"},
        {CardRecord("1000", "1000"), 1, -10000, " На счете нет средств"},
        {CardRecord("0", "1000", "643"), 1, -1031, " Неверный код валюты! Валюта Румбы - 643, передаваемая -810"},
        {"", 1, -10000, "Карта не найдена!"},
    };
    for (const auto& [card, sum, code, ending] : cases) {
        hotel.Card = card;
        // The currency's -1031 opens no box; the other rows do.
        if (code <= -10000) driver.Operator.Expect(ending).Press("ОК");
        EXPECT_EQ(driver.Sale(sum, kTestTrack), code);
        EXPECT_THAT(driver.Description(), EndsWith(ending));
    }
    hotel.Card = CardRecord("0", "1000", "810", "1", "Карта утеряна");
    driver.Operator.Expect("Карта блокирована").Press("ОК");
    EXPECT_EQ(driver.Sale(1, kTestTrack), -10011);
    EXPECT_EQ(driver.Prompt(), "Карта утеряна");
    EXPECT_EQ(hotel.Charges(), 0);

    // In whole kopecks the balance covers the sum exactly.
    hotel.Card = CardRecord("950.1", "1000");
    // In binary fractions 1000 - 950.1 comes out slightly below 49.9 and the sale would be
    // refused; in kopecks 100000 - 95010 is 4990, just enough.
    EXPECT_EQ(driver.Sale(49.9, kTestTrack), 0) << driver.Description();
    hotel.Card = CardRecord("950", "1000");
    EXPECT_EQ(driver.Sale(50, kTestTrack), 0) << driver.Description();
    EXPECT_EQ(hotel.Charges(), 2);
}

// A card typed at the keyboard is charged, not the track that the reader left of the guest before.
TEST_F(Rumba, KeyboardEntryChargesTheTypedCard) {
    // Leaves a track in the driver, which the typed number then has to displace.
    ASSERT_EQ(driver.Sale(10, kTestTrack), 0);
    driver.Set("AuthorizationType", 1);
    EXPECT_EQ(driver.Authorize(kPayment, 20, {{"CardNumber", "77001234"}}), 0) << driver.Description();
    EXPECT_THAT(hotel.ChargesMade(), ElementsAre(HasSubstr(kTestTrack),
                                                 "Base.cmChargeExternalService('77001234', '', "
                                                 "20, '1', '', '')"));
    EXPECT_THAT(hotel.server.Calls(), Contains("Base.cmGetClientIdentificationCardBalance(&'77001234')"));
}

TEST_F(Rumba, ChargesTheRoomOfTheChosenGuest) {
    driver.SetProtocolSettings({{"TypeIdentif", "1"}});
    // Empty lines between and after the guests are skipped, and a room may come with blanks around
    // it.
    hotel.Guests = GuestLine("Петров, Пётр", "101") + "\n\n" + GuestLine("Сидорова Анна", " 102 ") + "\n";
    const std::pair<int, std::string> cases[] = {{kPayment, "'102', "}, {kRefund, "'101', "}};
    for (const auto& [operation, room] : cases) {
        // The list shows the room as it was received, so " 102 " keeps its blanks there, while the
        // charge gets '102'.
        driver.Operator.Expect("Выберите клиента")
            .Pick(room == "'102', " ? "Комната № 102  Сидорова Анна" : "Комната №101 Петров, Пётр");
        ASSERT_EQ(driver.Authorize(operation, 25.5, {{"Account", "10"}}), 0) << driver.Description();
        // The host asked for 10, which gave two guests; Account now holds the room of the one
        // picked.
        EXPECT_EQ(driver.GetText("Account"), room.substr(1, 3));
    }
    EXPECT_THAT(hotel.server.Calls(), Contains("Base.cmGetHotelGuestsList('', '10', '')").Times(2));
    std::string digits;  // ddmmyyyyhhnnss
    // GoogleTest's simple regular expressions have no repeat counts, so the digit is written out
    // 14 times.
    for (int i = 0; i < 14; ++i) digits += "\\d";
    const auto stamp =
        MatchesRegex("Base.cmChargeRoomService\\('1\\d\\d', '\"" + digits + "\"', -?25.5, '', '', ''\\)");
    // The pattern lets either sign pass, and HasSubstr then settles it: plus for the payment,
    // minus for the refund.
    EXPECT_THAT(hotel.ChargesMade(), ElementsAre(AllOf(stamp, HasSubstr(", 25.5")), AllOf(stamp, HasSubstr("-25.5"))));

    driver.Operator.Expect("Выберите клиента").Close();
    EXPECT_EQ(driver.Authorize(kPayment, 1, {{"Account", "10"}}), -5);
    hotel.Guests = GuestLine("Петров", "101", "643");
    driver.Operator.Expect("Выберите клиента").Pick("Комната №101 Петров");
    EXPECT_EQ(driver.Authorize(kPayment, 1, {{"Account", "10"}}), -1031);
    hotel.Guests.clear();
    driver.Operator.Expect("Нет постояльцев для выбора!").Press("ОК");
    EXPECT_EQ(driver.Authorize(kPayment, 1, {{"Account", "10"}}), -10000);
    // The closed list, the other currency and the empty list added no charge to the first two.
    EXPECT_EQ(hotel.Charges(), 2);
}

TEST_F(Rumba, ConnectorThatDoesNotConnect) {
    hotel.Connects = false;
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2001);
    EXPECT_THAT(driver.Description(), EndsWith("(не удалось инициализировать интерфейс V81.COMConnector)"));
    hotel.Absent = true;
    // The driver starts over and has to create the connector again, which now fails earlier and
    // with another text: it cannot be loaded, where before it could not be initialised.
    driver.Reopen();
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2001);
    EXPECT_THAT(driver.Description(), EndsWith("(не удалось загрузить интерфейс V81.COMConnector)"));
}
