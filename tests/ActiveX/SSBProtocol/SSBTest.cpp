#include "common/KmxFileUtils.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"
#include "tests/standins/PcxCentre.h"
#include "tests/standins/PilotLibrary.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kProgramme = 39;
// Values of OperationType that this protocol accepts. WhatTheHostIsAskedFor tries 0, 10 and 17,
// which are refused.
enum { kBalance = 8, kEntry = 11, kCardBalance = 12, kPayment = 13, kAccrual = 14, kCancel = 15, kRefund = 16 };

const std::string kCardID = PilotAnswer().CardID;
// A mark, the last four digits of the card number and the card's ID. The ID is sent as ClientID,
// the digits appear masked in PAN4 and CardNumber.
const std::string kBonusCard = "#1234" + kCardID;
// The last field holds the first 16 characters of the card's ID. By them an accrual recognises
// that the purchase was paid with the bonus card itself.
const std::string kPaidByCard = "3;100;;;" + kCardID.substr(0, 16);
// ID, terminal, location, partner and date with time. Cancellations and refunds take it apart at
// the commas, and missing parts are sent empty.
const std::string kReference = "9001,CT,CL,CP,20120305140709";

// Lines of a request, as PcxCentre writes them.
const std::string kClientID = "ClientID='" + kCardID + "'";
const std::string kMessageWanted = "Extensions: Type='cheque_msg_req' Critical=1 msg_req='y'";
const std::string kCardParams = "Extensions: Type='PURCHASE_EXT_PARAMS' Critical=1 PAN4='************1234'";
// T715 is the terminal T7 followed by the receipt number 15, both set in Till.
const std::string kChequeParams = kCardParams + " RECEIPT='T715'";
const std::string kTea = "Cheque: Product='TEA' Amount='10000' Quantity='2'";

// A till with the programme set up. The card library comes last, or the client would start without the settings.
struct Till {
    explicit Till(Driver& host) : driver(host) {
        driver.SetProtocolSettings({{"Terminal", "T7"}});
        driver.Set({{"CharLineLength", 40}, {"ECRReceiptNumber", 15}, {"BonusCard", kBonusCard}});
        driver.Set({{"WaresData", "TEA;100;;;2"}, {"PaymentsData", kPaidByCard}});
        pad.Install();
    }
    // The client must not outlive its stand-in.
    ~Till() { driver.Set("Protocol", 0); }

    Driver& driver;
    // Needs the driver's path, so it must be declared after the reference to the driver. Being
    // declared before the centre, it is also destroyed after it.
    PilotLibrary pad{driver.PathAC()};
    PcxCentre centre;
};

// Presents the programme to the shared failure table, with Till as a private base that the table
// cannot reach.
class Centre : public OutsideSystem, Till {
public:
    using Till::Till;

    // Clears the previous behaviour first. An absent client needs no more than Alter: Till
    // installed the card library after the settings, so the client has not been started yet and
    // the first operation will meet the failure.
    void Arrange(Behaviour behaviour) override {
        centre.Answer = {};
        centre.Alter = nullptr;
        switch (behaviour) {
            case Behaviour::Refuses: centre.Answer.Result = -151; break;
            case Behaviour::IsAbsent: centre.Alter = [](auto&) { throw std::runtime_error("not installed"); }; break;
            case Behaviour::StaysSilent: centre.Answer.Failure = "Таймаут"; break;
            case Behaviour::CutsAnswerShort: centre.Answer.FillsResponse = false; break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            // Only this entry is spoiled. The other defaults stay, so the failure comes from
            // reading this value.
            case Behaviour::AnswersGarbage: centre.Answer.CardInfo["BNS C N"] = "\xFE\xFE"; break;
            case Behaviour::Approves: break;
        }
    }

    int Pay() override { return driver.Authorize(kPayment, 1234.56); }
    int MoneyRequests() const override { return centre.Requests.size(); }

    // Takes the first request for the payment made by Pay, whose 1234.56 is sent as 123456. The
    // payment line is of kind P for the whole sum, whatever PaymentsData says.
    void CheckApproved() override {
        EXPECT_THAT(centre.Requests.at(0),
                    ElementsAre("AuthPoints_V1", kClientID, "ClientIDType=6", "Amount='123456'", "Currency='810'", kTea,
                                kMessageWanted, kChequeParams, "Payment: PayMeans='P' Amount='123456'"));
        EXPECT_THAT(centre.Server.Calls(), Contains("PCX.AuthPoints_V1(Record, AuthResponse, 0)"));
        const Driver::Settings fields = {
            {"ResponseCode", "0"},       {"ReferenceNumber", kReference},
            {"TransDate", "05.03.2012"}, {"CardNumber", "************1234"},
            {"TransTime", "14:07:09"},   {"BonusCard", kBonusCard},
            {"Bonus", "5,25"},           {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver.GetText(name), value) << name;
        // The title comes from the driver, the second line from the centre's answer.
        EXPECT_THAT(driver.Slip(), ElementsAre("ОПЛАТА БОНУСОМ", "Спасибо за покупку"));
        EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Производится оплата бонусом. Подождите..."));
    }

    // The centre's -151 is kept in ResponseCode and the description. Bonus and the slip must be
    // empty, so that a refusal cannot pass for a payment.
    void CheckRefused() override {
        EXPECT_EQ(driver.Description(), "Сбербанк Спасибо: (-151) Не удалось выполнить операцию: ошибка -151");
        EXPECT_EQ(driver.GetText("ResponseCode"), "-151");
        EXPECT_EQ(driver.GetFloat("Bonus"), 0);
        EXPECT_THAT(driver.Slip(), IsEmpty());
    }
};

// Relies on kCardID above it being initialised already. A refusal has its own code, while silence,
// a short answer and garbage share -2007.
const ProtocolData kData{
    .Protocol = kProgramme,
    .Connect = [](Driver& driver) { return std::make_unique<Centre>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::StaysSilent, -2007},
              {Behaviour::CutsAnswerShort, -2007},
              {Behaviour::AnswersGarbage, -2007}},
    .ChangedSettings = {{"ConnectionString", "https://centre.example/pcx"},
                        {"CertSubjectName", "SUBJ:Касса"},
                        {"ConnectTimeout", "1"},
                        {"SendRecvTimeout", "2"},
                        {"BackgndFlushPeriod", "3"},
                        {"FlushTimeout", "4"},
                        {"Terminal", "T"},
                        {"Location", "L"},
                        {"PartnerID", "P"}},
    .FormCaption = "Параметры АС \"Спасибо от сбербанка\"",
    .MoreSecrets = {kCardID.substr(0, 16)},
};

// A base class rather than a member of the fixture, so that the driver exists when Till's
// constructor needs it.
struct Host {
    Driver host{kProgramme};
};

// Host must stay ahead of Till among the bases: the driver is created first and destroyed last.
class Bonus : public Test, Host, public Till {
protected:
    Bonus() : Till(host) {}

    // For a failure that the driver shows to the operator.
    void ExpectShown(int operation, int code, const std::string& description) {
        // Some descriptions have two lines, and the dialog is matched by the first. Without a '\r'
        // find returns npos, and substr then gives the whole text.
        driver.Operator.Expect(description.substr(0, description.find('\r'))).Press("OK");
        EXPECT_EQ(driver.Authorize(operation, 100), code);
        EXPECT_EQ(driver.Description(), description);
    }

    // Joins the slip's lines without their padding, so that a comparison does not depend on where
    // a long label was wrapped at 40 characters. A space follows the last line too.
    std::string SlipAsOneLine() const {
        std::string text;
        for (const std::string& line : driver.Slip()) text += TrimRight(line) + ' ';
        return text;
    }
};

}  // namespace

JOIN_FAILURE_TABLE(Bonus, kData);

// Sells on one device and earns points on another, as a host with both would. The card's data
// travels through the host's hands, in BonusCard and PaymentsData.
TEST_F(Bonus, CardSaleEarnsPoints) {
    // Kept so that the test can come back to the programme's device after the sale.
    const int programme = driver.GetInt("CurrentDeviceIndex");
    ASSERT_EQ(driver.Call("AddDevice"), 0);
    driver.Set({{"PathAC", driver.PathAC()}, {"Protocol", 3}});
    // Differs from kCardID, so the request below proves that the ID came from this sale and not
    // from the fixture's settings.
    pad.Answer.CardID = "AAAABBBBCCCCDDDDEEEEFFFF0000111122223333";
    ASSERT_EQ(driver.Sale(100, kTestTrack), 0);
    // Read while the device that made the sale is still the current one.
    const std::string bonusCard = driver.GetText("BonusCard"), payments = "3;100;;;" + driver.GetText("CardNumber");

    driver.Set("CurrentDeviceIndex", programme);
    driver.Set("BonusCard", bonusCard);
    // BonusCard is already filled, so the entry accepts it and does not call the card library.
    EXPECT_EQ(driver.Authorize(kEntry, 0), 0);
    EXPECT_EQ(driver.Authorize(kAccrual, 100, {{"PaymentsData", payments}}), 0);
    EXPECT_THAT(centre.Requests,
                ElementsAre(ElementsAre("AuthPoints_V1", "ClientID='" + pad.Answer.CardID + "'", "ClientIDType=6",
                                        "Amount='10000'", "Currency='810'", kTea, kMessageWanted, kChequeParams,
                                        "Payment: PayMeans='I' Amount='10000'")));
    EXPECT_EQ(driver.GetFloat("Bonus"), 5.25);
    EXPECT_THAT(driver.Slip(), ElementsAre("НАЧИСЛЕНИЕ БОНУСОВ", "Спасибо за покупку"));
    EXPECT_THAT(pad.Calls, SizeIs(1)) << "The card is not read a second time";
    // The mark, four digits and a 40-character ID make 45 characters: 41 are masked and four
    // remain.
    EXPECT_THAT(driver.Log(), HasSubstr("EnterBonusCardAutomatically: " + std::string(41, '*') + "3333"));
    ExpectNoSecrets(driver, {"AAAABBBB"});
}

// Prepares each operation and lists what it still needs from the host. The names are tried in a
// fixed order, which the expected strings follow, with a space after each. Card entry needs
// nothing, as the card comes from the library.
TEST_F(Bonus, WhatTheHostIsAskedFor) {
    const std::pair<int, std::string> cases[] = {
        {kBalance, "BonusCard "},
        {kEntry, ""},
        {kCardBalance, "BonusCard "},
        {kPayment, "BonusCard WaresData PaymentsData "},
        {kAccrual, "BonusCard WaresData PaymentsData "},
        {kCancel, "BonusCard ReferenceNumber "},
        {kRefund, "BonusCard WaresData PaymentsData ReferenceNumber "},
    };
    EXPECT_EQ(driver.GetFloat("Sum"), 0.1);
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1020) << "before any operation is chosen";
    for (const auto& [operation, expected] : cases) {
        driver.Set("OperationType", operation);
        EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        std::string needs;
        for (const std::string what :
             {"BonusCard", "WaresData", "PaymentsData", "ReferenceNumber", "Summ", "ReaderEntryDataTracks"}) {
            if (driver.GetBool("Need" + what)) needs += what + ' ';
        }
        EXPECT_EQ(needs, expected) << operation;
    }
    for (const int operation : {0, 10, 17}) EXPECT_EQ(driver.TrySet("OperationType", operation), -1020);
    // Refused although it would round to zero: the sign is tested on the exact value.
    EXPECT_EQ(driver.TrySet("Sum", -0.001), -1019);
    EXPECT_EQ(driver.Report(2, {{}}), -12);
}

// Goes through failed readings first, then a good one, to show that a failure leaves no card
// behind and that entry never involves the centre.
TEST_F(Bonus, CardEntry) {
    driver.Set({{"BonusCard", ""}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "ДО ВСТРЕЧИ"}});
    // The library's result, the driver's code for it, and the end of the description.
    const std::tuple<int, int, const char*> failures[] = {
        {99, -2008, "(99): не удалось открыть порт для доступа к пин-паду"},
        {4180, -6, " (4180: карта не является картой Сбербанка)"},
        {4334, -10048, "Ошибка терминала(4334): считывание карты прервано."},
        {7, -10048, "Ошибка терминала (7)"},
    };
    for (const auto& [answer, code, ending] : failures) {
        pad.Answer.ReadCardResult = answer;
        // Just the codes from -10000 down open a dialog here. The others are returned to the host
        // without one, and an expectation queued for them would go unmet.
        if (code <= -10000) driver.Operator.Expect(ending).Press("OK");
        EXPECT_EQ(driver.Authorize(kEntry, 0), code);
        EXPECT_THAT(driver.Description(), EndsWith(ending));
        // The host still gets the library's own number, whichever driver code it was turned into.
        EXPECT_EQ(driver.GetInt("ResponseCode"), answer);
        EXPECT_EQ(driver.GetText("BonusCard"), "");
    }

    pad.Answer = {};
    EXPECT_EQ(driver.Authorize(kEntry, 0), 0);
    EXPECT_EQ(driver.GetText("BonusCard"), kBonusCard);
    // Header and footer with nothing between them: an entry has no text of its own.
    EXPECT_THAT(driver.Slip(), ElementsAre(HasSubstr("МАГАЗИН"), HasSubstr("ДО ВСТРЕЧИ")));
    EXPECT_THAT(centre.Requests, IsEmpty());
}

// Without a card in BonusCard the balance reads one from the library. With a card there, the
// library is left alone.
TEST_F(Bonus, BalanceOfACardReadNow) {
    driver.Set("BonusCard", "");
    driver.Operator.Expect("Распечатать?").CheckText("Спасибо за покупку").CheckText("Кассиру").Press("Да");
    EXPECT_EQ(driver.Authorize(kBalance, 0), 0);
    EXPECT_THAT(centre.Requests,
                ElementsAre(ElementsAre("GetInfo_V1", kClientID, "ClientIDType=6", kMessageWanted, kCardParams)));
    // The same default answer gives 150.1 for kCardBalance, so the two operations take their sums
    // from different data.
    EXPECT_EQ(driver.GetFloat("Sum"), 170.3);
    // The card that was read serves this request and is not kept for the next operation.
    EXPECT_EQ(driver.GetText("BonusCard"), "");
    EXPECT_THAT(driver.Slip(), ElementsAre("ЗАПРОС БАЛАНСА", "Спасибо за покупку"));

    driver.Operator.Expect("Распечатать?").Press("Нет");
    // '@' is accepted like '#', and what follows the ID is cut off: the request equals the first
    // one.
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "@1234" + kCardID + "SURPLUS"}}), 0);
    EXPECT_EQ(centre.Requests.at(1), centre.Requests.at(0));
    EXPECT_THAT(pad.Calls, SizeIs(1));
    EXPECT_THAT(driver.Slip(), IsEmpty());
    ExpectNoSecrets(driver, kData.MoreSecrets);
}

TEST_F(Bonus, BalanceOfTheEnteredCard) {
    EXPECT_EQ(driver.Authorize(kCardBalance, 0), 0);
    EXPECT_EQ(driver.GetFloat("Sum"), 150.1);
    EXPECT_THAT(driver.Slip(), ElementsAre("Спасибо за покупку"));

    centre.Answer.CardInfo["CS S N"] = "B";
    ExpectShown(kCardBalance, -10010, "Карта не активна!");
    // A card without any state is treated as inactive too, not as a good one.
    centre.Answer.CardInfo.erase("CS S N");
    ExpectShown(kCardBalance, -10010, "Карта не активна!");
    // The state is still missing here, so this shows that a refusal is reported ahead of it.
    centre.Answer.Result = -3;
    ExpectShown(kCardBalance, -10000, "Сбербанк Спасибо: (-3) Не удалось выполнить операцию: ошибка -3");
}

// Payments are summed by kind and sent in a fixed order. Type -1 gives C: 0,1 + 0,2 is 30. Type 3
// with the bonus card's number gives I: 10000. Other cards, a card payment without a number and
// type 5 give O: 1 + 2 + 0,5 is 350. Type 39, the programme's own number, gives N: 400. Of a ware,
// the first, second and fifth fields are used, so x, y and z vanish.
TEST_F(Bonus, AccrualSortsThePayments) {
    driver.Set({{"WaresData", "TEA;100;;;2\r\nСЫР;0,1;x;y;0,250;z"},
                {"PaymentsData", "39;4\r\n3;1;;;OTHER\r\n" + kPaidByCard + "\r\n-1;0,1\r\n3;2\r\n5;0,5\r\n-1;0,2"}});
    EXPECT_EQ(driver.Authorize(kAccrual, 107.8), 0);
    EXPECT_THAT(centre.Requests.at(0),
                ElementsAre("AuthPoints_V1", kClientID, "ClientIDType=6", "Amount='10780'", "Currency='810'", kTea,
                            "Cheque: Product='СЫР' Amount='10' Quantity='0,250'", kMessageWanted, kChequeParams,
                            "Payment: PayMeans='C' Amount='30'", "Payment: PayMeans='O' Amount='350'",
                            "Payment: PayMeans='I' Amount='10000'", "Payment: PayMeans='N' Amount='400'"));
}

// An accrual needs a payment by the bonus card itself. When none matches, the order of the
// payments decides the message: with the nameless card payment first it says there is no such
// payment, with the other card first it says the cards differ.
TEST_F(Bonus, ChequesThatAreNotSent) {
    const std::string noCard = "Отсутствуют оплаты по карте Сбербанка.\r\nНачисление бонусов невозможно. ";
    const std::string otherCard = "Бонусная карта отличается от банковской.\r\nНачисление бонусов невозможно. ";
    for (const auto& [payments, description] :
         {std::pair{"-1;100", noCard}, {"3;50\r\n3;50;;;OTHER", noCard}, {"3;50;;;OTHER\r\n3;50", otherCard}}) {
        SCOPED_TRACE(payments);
        driver.Set("PaymentsData", payments);
        ExpectShown(kAccrual, -10000, description);

        // Returning such a cheque is not an error. The first call succeeds and the second gives 1
        // instead of 0, still without a request to the centre.
        EXPECT_EQ(driver.Authorize(kAccrual, -100), 0);
        EXPECT_EQ(driver.Call("OnLineAuthorization"), 1);
        EXPECT_EQ(driver.Description(), "Операция завершена");
    }
    EXPECT_EQ(driver.Authorize(kPayment, 1, {{"PaymentsData", "-1;1.5"}}), -2007);
    // With no payments at all, the unreadable amount of the ware is enough to fail the operation
    // before it is sent.
    EXPECT_EQ(driver.Authorize(kPayment, 1, {{"PaymentsData", ""}, {"WaresData", "TEA;much"}}), -2007);
    EXPECT_THAT(centre.Requests, IsEmpty());
}

// A return of an accrual needs the original reference, which the host learns from the first call.
// That call sends and prints nothing and raises NeedReferenceNumber. The host fills the reference
// in and calls OnLineAuthorization once more.
TEST_F(Bonus, AccrualIsReturnedInTwoCalls) {
    EXPECT_EQ(driver.Authorize(kAccrual, -100), 0);
    EXPECT_TRUE(driver.GetBool("NeedReferenceNumber"));
    EXPECT_THAT(driver.Slip(), IsEmpty());
    EXPECT_THAT(centre.Requests, IsEmpty());

    driver.Set("ReferenceNumber", "1,2,3,4,5");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    // The minus sign has become a separate method, so the amounts are positive. Four parts of the
    // reference are used and the fifth, 5, is not sent.
    EXPECT_THAT(centre.Requests,
                ElementsAre(ElementsAre("Refund_V1", kClientID, "ClientIDType=6", "Amount='10000'", "Currency='810'",
                                        "OrigID='1'", "OrigTerminal='2'", "OrigLocation='3'", "OrigPartnerID='4'", kTea,
                                        kMessageWanted, kChequeParams, "Payment: PayMeans='I' Amount='10000'")));
    EXPECT_THAT(centre.Server.Calls(), Contains("PCX.Refund_V1(Record, RefundResponse, 0)"));
    // The reference the host supplied is replaced by that of the refund.
    EXPECT_EQ(driver.GetText("ReferenceNumber"), kReference);
    EXPECT_EQ(driver.GetFloat("Bonus"), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("ВОЗВРАТ НАЧИСЛ. БОНУСОВ", "Спасибо за покупку"));
    // The second call used up the prepared return, so repeating it cannot send the refund twice.
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
}

// The first call fixes the operation and its sum. Changing Sum and OperationType in between has no
// effect on the second, and the reference is the one thing it takes anew.
TEST_F(Bonus, TheSecondCallReturnsTheAccrualThatTheFirstTook) {
    ASSERT_EQ(driver.Authorize(kAccrual, -100), 0);
    driver.Set({{"ReferenceNumber", "1,2"}, {"Sum", 100}, {"OperationType", kPayment}});
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    ASSERT_THAT(centre.Requests, SizeIs(1));
    EXPECT_THAT(centre.Requests[0], IsSupersetOf<std::string>({"Refund_V1", "Amount='10000'", "OrigID='1'"}));
    EXPECT_THAT(driver.Slip(), ElementsAre("ВОЗВРАТ НАЧИСЛ. БОНУСОВ", "Спасибо за покупку"));
    EXPECT_EQ(driver.GetText("ResponseCode"), "0");

    // An operation that fails before any answer shows none.
    EXPECT_EQ(driver.Authorize(kPayment, 1, {{"WaresData", "TEA;much"}}), -2007);
    // The "0" of the refund must not survive, or the host would take it for the centre's answer to
    // this payment.
    EXPECT_EQ(driver.GetText("ResponseCode"), "");
}

// kRefund sends a positive amount for either sign, 0.1 and -0.1 both giving 10, and carries no
// goods. A payment with a negative sum becomes the same method, but with the cheque's goods.
TEST_F(Bonus, PaymentIsReturnedWhateverTheSign) {
    for (const double sum : {0.1, -0.1}) EXPECT_EQ(driver.Authorize(kRefund, sum, {{"ReferenceNumber", "1,2"}}), 0);
    const auto refund = ElementsAre("Refund_V1", kClientID, "ClientIDType=6", "Amount='10'", "Currency='810'",
                                    "OrigID='1'", "OrigTerminal='2'", "OrigLocation=''", "OrigPartnerID=''",
                                    kMessageWanted, kChequeParams, "Payment: PayMeans='P' Amount='10'");
    EXPECT_THAT(centre.Requests, ElementsAre(refund, refund));

    EXPECT_EQ(driver.Authorize(kPayment, -0.1), 0);
    EXPECT_THAT(centre.Requests.at(2), IsSupersetOf<std::string>({"Refund_V1", "Amount='10'", kTea}));
}

TEST_F(Bonus, Cancellation) {
    // With the settings applied while the card library was away, it falls to the cancellation to load the client.
    pad.Remove();
    driver.SetProtocolSettings({});
    pad.Install();
    EXPECT_EQ(driver.Authorize(kCancel, 1, {{"ReferenceNumber", kReference}}), 0);
    EXPECT_THAT(centre.Requests.at(0), ElementsAre("Reverse", kClientID, "ClientIDType=6", "ID='9001'", "Terminal='CT'",
                                                   "Location='CL'", "PartnerID='CP'", "DateTime='20120305140709'"));
    // The title alone, since nothing from the centre is printed for a cancellation here.
    EXPECT_THAT(driver.Slip(), ElementsAre("ОТМЕНА ОПЛАТЫ БОНУСОМ"));

    centre.Answer.Result = -9;
    // Three parts of five: the location is still found, and the partner and the time go out empty.
    driver.Set("ReferenceNumber", "1,2,3");
    ExpectShown(kCancel, -10000, "Сбербанк Спасибо: (-9) Не удалось выполнить отмену тразакции: ошибка -9");
    EXPECT_THAT(centre.Requests.at(1), IsSupersetOf({"Location='3'", "PartnerID=''", "DateTime=''"}));
}

// With a Result above zero the driver adds the particulars of the operation between the title and
// the centre's text. The label depends on the operation, and the sum is printed without its sign.
TEST_F(Bonus, PositiveResultPrintsTheParticulars) {
    centre.Answer.Result = 1;
    const std::tuple<int, double, const char*, const char*> cases[] = {
        {kPayment, 12.5, "ОПЛАТА БОНУСОМ", "Сумма покупки"},
        {kRefund, 12.5, "ВОЗВРАТ ОПЛАТЫ БОНУСОМ", "Сумма возврата"},
        {kRefund, -12.5, "ВОЗВРАТ ОПЛАТЫ БОНУСОМ", "Сумма возврата"},
        {kAccrual, -12.5, "ВОЗВРАТ НАЧИСЛ. БОНУСОВ", "Сумма чека, включая возврат скидки по списанию \"Спасибо\""},
    };
    for (const auto& [operation, sum, title, label] : cases) {
        EXPECT_EQ(driver.Authorize(operation, sum), 0);
        // For a negative accrual the first call prints nothing. The slip appears after the second.
        if (operation == kAccrual) driver.Call("OnLineAuthorization");
        EXPECT_EQ(SlipAsOneLine(), std::string(title) +
                                       " Карта: ************1234 Терминал: CT Дата и время: 05.03.2012 " + label +
                                       ": 12,50 Спасибо за покупку ");
    }

    centre.Answer.DateTime = "";
    EXPECT_EQ(driver.Authorize(kPayment, 1), 0);
    // An empty time is no failure: the separators remain with nothing between them.
    EXPECT_EQ(driver.GetText("TransDate") + driver.GetText("TransTime"), "..::");
}

// Fixes the exact order of the client's start: properties, then Init, then the background flush.
// Values not given here come from Till, such as T7, or from the defaults.
TEST_F(Bonus, ClientIsConfiguredOnceAndFinalized) {
    driver.SetProtocolSettings({{"ConnectionString", "URL"}, {"Location", "L"}, {"PartnerID", "P"}});
    // TakeCalls also empties the record, so the check after the protocol is switched off sees
    // later calls alone.
    EXPECT_THAT(centre.Server.TakeCalls(),
                ElementsAre("new PCX", "PCX.ConnectionString = 'URL'", "PCX.CertSubjectName = 'SUBJ:'",
                            "PCX.ConnectTimeout = 5", "PCX.SendRecvTimeout = 30", "PCX.BackgndFlushPeriod = 300",
                            "PCX.Terminal = 'T7'", "PCX.Location = 'L'", "PCX.PartnerID = 'P'",
                            "PCX.FlushTimeout = 240", "PCX.Init()", "PCX.EnableBkgndFlush(1)"));
    // A running client is not configured again. Had this setting been passed on, it would show up
    // before Finalize below.
    driver.SetProtocolSettings({{"Location", "M"}});
    driver.Set("Protocol", 0);
    EXPECT_THAT(centre.Server.Calls(), ElementsAre("PCX.Finalize()"));
    EXPECT_FALSE(pad.Loaded());
}

// Breaks the start at different steps and checks that the client is finalized and the card library
// released after each. Applying settings hides the failure, and the next operation tries again and
// reports it.
TEST_F(Bonus, FailedStartLeavesNothingLoaded) {
    using Client = const AutomationObject&;
    // In the second row Finalize fails as well, and the description must still name the first
    // error. An error returned by a method gives -2001, an exception -2007.
    const struct {
        std::function<void(Client)> Alter;
        int Code;
        const char* Ending;
    } cases[] = {
        {[](Client client) { client.Returns("Init", 1); }, -2001, " (Ошибка инициализации)"},
        {[](Client client) { client.Returns("EnableBkgndFlush", -1).Fails("Finalize", "ещё сбой"); }, -2001,
         " (Ошибка выполнения EnableBkgndFlush)"},
        {[](Client client) { client.Fails("Init", "сбой"); }, -2007, " сбой"},
    };
    for (const auto& row : cases) {
        centre.Alter = row.Alter;
        driver.SetProtocolSettings({});  // Loads quietly.
        EXPECT_EQ(driver.Authorize(kCancel, 1), row.Code);
        EXPECT_THAT(driver.Description(), EndsWith(row.Ending));
        EXPECT_EQ(centre.Server.Calls().back(), "PCX.Finalize()");
        EXPECT_FALSE(pad.Loaded());
    }

    centre.Server.TakeCalls();
    // The card library is loaded ahead of the client, so a library that does not suit means no
    // client is created, as the empty record shows.
    pad.Install(PilotLibrary::Old);
    EXPECT_EQ(driver.Authorize(kPayment, 1), -2001);
    EXPECT_THAT(driver.Description(), HasSubstr("(не удалось загрузить библиотеку по работе со Сбербанком:"));
    EXPECT_THAT(centre.Server.Calls(), IsEmpty());

    pad.Install();
    // Here the client starts, but a part of the request cannot be created, so the payment ends
    // before anything is sent.
    centre.Alter = [](Client client) { client.Returns("CreatePaymentItem", 0); };
    EXPECT_EQ(driver.Authorize(kPayment, 1), -2001);
    EXPECT_THAT(driver.Description(), EndsWith(" (Ошибка при работе с объектами PCX)"));
    EXPECT_THAT(centre.Requests, IsEmpty());
}

// Runs itself once more, in a copy of this program that has the administration program's name.
TEST_F(Bonus, AdministrationProgramLoadsOnlyForAnOperation) {
    const std::string administration = GetModulePath() + "TalvernAdmin.exe";
    // True in the copy alone, which also ends the recursion. There, applying settings must leave
    // the library unloaded, and the first operation must load it.
    if (GetModuleName() == administration) {
        driver.SetProtocolSettings({});
        EXPECT_FALSE(pad.Loaded());
        EXPECT_EQ(driver.Authorize(kPayment, 1), 0);
        return;
    }
    ASSERT_TRUE(CopyFileA(GetModuleName().c_str(), administration.c_str(), FALSE));
    // Set up after the copy succeeded, and it removes the copy however the rest of the test ends.
    const ScopeExit remove([&] { DeleteFileA(administration.c_str()); });
    // Limits the copy to this one test, whatever its fixture is called.
    const std::string filter = std::string("--gtest_filter=*.") + UnitTest::GetInstance()->current_test_info()->name();
    // Starts as a failure, so that the test does not pass if the exit code cannot be read.
    DWORD exitCode = 1;
    GetExitCodeProcess(RunProgram(administration, filter, true, SW_HIDE).Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
}
