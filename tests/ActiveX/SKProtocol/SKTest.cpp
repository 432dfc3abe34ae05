#include "common/rtl/Text.h"
#include "tests/standins/PcxCentre.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kCentre = 42;
// Values of OperationType that this protocol accepts. The gaps matter: WhatTheHostIsAskedFor
// checks that the numbers between them are refused with -1020.
enum {
    kGiftPayment = 0,
    kActivation = 4,
    kActivationWithSum = 5,
    kBalance = 8,
    kEntry = 11,
    kCardBalance = 12,
    kPayment = 13,
    kAccrual = 14,
    kCancel = 15,
};

// A bonus card's track, and a card's barcode, which the centre knows by another type.
const std::string kLoyaltyTrack = "7788990011223344=4912";
// Sent with ClientIDType=4, where a track goes with 2.
const std::string kBarcode = "2900001234567";
// The leading '#' marks a card known by its track, '@' one known by its barcode. The mark stays in
// the BonusCard property and is cut off before ClientID is sent.
const std::string kBonusCard = "#" + kLoyaltyTrack;
// Five parts joined by commas: ID, terminal, location, partner and date with time. A cancellation
// splits them again, and TransDate and TransTime show the last part as 05.03.2012 and 14:07:09.
const std::string kReference = "9001,CT,CL,CP,20120305140709";
const std::string kCaption = "Параметры АС \"ПЦ \"ЦФТ - Лояльность\"\"";

// Lines of a request, as PcxCentre writes them.
const std::string kClientID = "ClientID='" + kLoyaltyTrack + "'";
const std::string kMessageWanted = "Extensions: Type='cheque_msg_req' Critical=1 msg_req='y'";
const std::string kNoParams = "Extensions: Type='PURCHASE_EXT_PARAMS' Critical=1";
// The receipt is the Terminal setting followed by ECRReceiptNumber, both set in Till: T7 and 15
// give T715.
const std::string kReceipt = kNoParams + " RECEIPT='T715'";
// Made from the ware "TEA;100;;;2": the amount 100 goes out in hundredths as 10000, the quantity
// as it stands.
const std::string kTea = "Cheque: Product='TEA' Amount='10000' Quantity='2'";

struct Till {
    explicit Till(Driver& host) : driver(host) {
        driver.SetProtocolSettings({{"Terminal", "T7"}});
        driver.Set({{"CharLineLength", 40}, {"ECRReceiptNumber", 15}, {"BonusCard", kBonusCard}});
        driver.Set({{"WaresData", "TEA;100;;;2"}, {"PaymentsData", "-1;100"}});
    }
    // The client must not outlive its stand-in.
    ~Till() { driver.Set("Protocol", 0); }

    Driver& driver;
    // As a member it exists before the constructor's body applies the first setting, and it is
    // destroyed after the destructor's body has switched the protocol off.
    PcxCentre centre;
};

class Centre : public OutsideSystem, Till {
public:
    using Till::Till;

    // Starts from the default answer and no alteration, so that one behaviour leaves no trace in
    // the next.
    void Arrange(Behaviour behaviour) override {
        centre.Answer = {};
        centre.Alter = nullptr;
        switch (behaviour) {
            case Behaviour::Refuses: centre.Answer.Result = -151; break;
            case Behaviour::IsAbsent:
                // A new methods object, which finds no client to start.
                centre.Alter = [](auto&) { throw std::runtime_error("not installed"); };
                // Alter has to be in place before this switch, because the new object may try to
                // start the client as soon as the protocol is chosen.
                driver.Set("Protocol", 0);
                driver.Set("Protocol", kCentre);
                break;
            case Behaviour::CutsAnswerShort: centre.Answer.FillsResponse = false; break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            // One entry of the card's data is spoiled and the rest of the answer keeps its
            // defaults, so the expected -2007 is due to this value alone.
            case Behaviour::AnswersGarbage: centre.Answer.CardInfo["AB C N"] = "\xFE\xFE"; break;
            default: break;
        }
    }

    int Pay() override { return driver.Authorize(kPayment, 1234.56); }
    // Counts whatever reached the centre, requests that move no money included.
    int MoneyRequests() const override { return centre.Requests.size(); }
    std::string Received() const override {
        std::string all;
        for (const PcxCentre::Request& request : centre.Requests) all += Joined(request);
        return all;
    }

    // Expects Pay to have been the first operation. Its sum of 1234.56 must appear as 123456 both
    // in the request's head and in the payment line, and the till's own PaymentsData is not passed
    // on.
    void CheckApproved() override {
        EXPECT_THAT(centre.Requests.at(0),
                    ElementsAre("AuthPoints_V1", kClientID, "ClientIDType=2", "Amount='123456'", "Currency='643'", kTea,
                                kMessageWanted, kReceipt, "Payment: PayMeans='P' Amount='123456'"));
        EXPECT_THAT(centre.Server.Calls(), Contains("PCX.AuthPoints_V1(Record, AuthResponse, 0)"));
        // Compared as text, because the form counts too: the bonus has a decimal comma. CardNumber
        // stays empty, as the card is reported through BonusCard.
        const Driver::Settings fields = {
            {"ResponseCode", "0"},       {"ReferenceNumber", kReference},
            {"TransDate", "05.03.2012"}, {"TransTime", "14:07:09"},
            {"BonusCard", kBonusCard},   {"Bonus", "12,5"},
            {"AuthState", "0"},          {"CardNumber", ""},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver.GetText(name), value) << name;
        EXPECT_THAT(driver.Slip(), ElementsAre("Спасибо за покупку"));
        EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Производится оплата бонусом. Подождите..."));
    }

    // The centre's own code reaches the host in the description and in ResponseCode, while the
    // call itself returns the -10000 given in kData.
    void CheckRefused() override {
        EXPECT_EQ(driver.Description(), "Плюсы \"Связной-Клуб\": (-151) Не удалось выполнить операцию: ошибка -151");
        EXPECT_EQ(driver.GetText("ResponseCode"), "-151");
        EXPECT_EQ(driver.GetFloat("Bonus"), 0);
        EXPECT_THAT(driver.Slip(), IsEmpty());
    }
};

// Must stay below the strings it uses, since objects in one source file are initialised in the
// order of their definition. The secrets are leading parts of the track and the barcode, not whole
// values: a masked log line still shows the last four characters, and a leading part also catches
// a value that leaked incompletely.
const ProtocolData kData{
    .Protocol = kCentre,
    .Connect = [](Driver& driver) { return std::make_unique<Centre>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -2001, 0},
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
                        {"PartnerID", "P"},
                        {"PrintScript", "Карта %card%\bСумма %sum%"}},
    .FormCaption = kCaption,
    .MoreSecrets = {kLoyaltyTrack.substr(0, 12), kBarcode.substr(0, 9)},
    // After a gift card's payment, the operations that take a gift card's track go to the centre with none, and the
    // card entry hands over none.
    .WithoutCard = {{.Type = kGiftPayment, .Code = 0, .Answer = Behaviour::Approves},
                    {.Type = kActivation, .Code = 0, .Answer = Behaviour::Approves},
                    {.Type = kActivationWithSum, .Code = 0, .Answer = Behaviour::Approves},
                    {.Type = kEntry,
                     .Code = 0,
                     .Arrange =
                         [](Driver& driver, OutsideSystem&) {
                             // The entry asks how the card will be read before it takes any data,
                             // so this dialog needs an answer even though no card follows.
                             driver.Operator.Expect("Выберите способ ввода карты").Pick("Ридером");
                         }}},
    .WithCard =
        CardlessOperation{
            .Type = kGiftPayment, .Code = 0, .Answer = Behaviour::Approves, .More = {{"DataTrack2", kTestTrack}}},
};

// Holds the driver in a base class so that it can be constructed ahead of Till, which a member of
// the fixture could not be.
struct Host {
    Driver host{kCentre};
};

// The order of the bases is essential: Host creates the driver, then Till configures it.
// Destruction runs the other way, so the driver is still alive when Till switches the protocol
// off.
class Loyalty : public Test, Host, public Till {
protected:
    Loyalty() : Till(host) {}

    // For a failure that the driver shows to the operator.
    void ExpectShown(int operation, int code, const std::string& description, const Driver::Properties& more = {}) {
        // Queued first, because the dialog opens while Authorize is running.
        driver.Operator.Expect(description).Press("OK");
        EXPECT_EQ(driver.Authorize(operation, 100, more), code);
        EXPECT_EQ(driver.Description(), description);
    }
};

}  // namespace

JOIN_FAILURE_TABLE(Loyalty, kData);

// Chooses an operation, prepares it and gathers the Need properties that are set into one string.
// Names are tried in a fixed order and each is followed by a space, so the expected strings must
// keep that order and the trailing space. Card entry appears twice because its needs depend on the
// operator's choice.
TEST_F(Loyalty, WhatTheHostIsAskedFor) {
    const std::pair<int, std::string> cases[] = {
        {kGiftPayment, "ReaderEntryDataTracks "},
        {kActivation, "ReaderEntryDataTracks "},
        {kActivationWithSum, "Summ ReaderEntryDataTracks "},
        {kBalance, "BonusCard "},
        {kCardBalance, "BonusCard "},
        {kPayment, "BonusCard WaresData PaymentsData "},
        {kAccrual, "BonusCard WaresData PaymentsData "},
        {kCancel, "BonusCard ReferenceNumber "},
        {kEntry, "ReaderEntryDataTracks "},
        {kEntry, "Barcode "},
    };
    EXPECT_EQ(driver.GetFloat("Sum"), 0.1);
    for (const auto& [operation, expected] : cases) {
        driver.Set("OperationType", operation);
        if (operation == kEntry) {
            driver.Operator.Expect("Выберите способ ввода карты").Pick(expected == "Barcode " ? "Cканером" : "Ридером");
        }
        EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        std::string needs;
        // KeyboardEntryDataTracks and Account are in no expected string. They are tried to prove
        // that they stay unset.
        for (const std::string what : {"BonusCard", "WaresData", "PaymentsData", "ReferenceNumber", "Summ",
                                       "ReaderEntryDataTracks", "KeyboardEntryDataTracks", "Barcode", "Account"}) {
            if (driver.GetBool("Need" + what)) needs += what + ' ';
        }
        EXPECT_EQ(needs, expected) << operation;
    }
    for (const int operation : {1, 2, 3, 6, 7, 9, 10, 16}) EXPECT_EQ(driver.TrySet("OperationType", operation), -1020);
    // Less than half a hundredth, yet refused: the sign is checked before the sum could be rounded
    // to zero.
    EXPECT_EQ(driver.TrySet("Sum", -0.001), -1019);
    EXPECT_EQ(driver.Report(2, {{}}), -12);
}

// Runs entries one after another on the same driver, because the point is what one leaves for the
// next.
TEST_F(Loyalty, CardEntryByReaderAndByScanner) {
    // With BonusCard emptied, the value checked below can come from the entry alone.
    driver.Set({{"BonusCard", ""}, {"SlipHeader", "МАГАЗИН"}});
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Ридером");
    // The ';' and '?' that frame the track are stripped, and '#' is put in front.
    EXPECT_EQ(driver.Authorize(kEntry, 0, {{"DataTracks", ';' + kLoyaltyTrack + '?'}}), 0);
    EXPECT_EQ(driver.GetText("BonusCard"), kBonusCard);
    EXPECT_EQ(driver.GetText("ResponseCode"), "0");
    EXPECT_THAT(driver.Slip(), ElementsAre(HasSubstr("МАГАЗИН")));
    // The card with its mark has 22 characters: 18 are masked and the last four remain.
    EXPECT_THAT(driver.Log(), HasSubstr("EnterBonusCard: " + std::string(18, '*') + "4912"));

    driver.Operator.Expect("Выберите способ ввода карты").Pick("Cканером");
    EXPECT_EQ(driver.Authorize(kEntry, 0, {{"Barcode", kBarcode}}), 0);
    EXPECT_EQ(driver.GetText("BonusCard"), "@" + kBarcode);
    EXPECT_EQ(driver.Authorize(kCardBalance, 0), 0);
    // One request in total: neither entry went to the centre, and the balance was asked by the
    // barcode without its '@'.
    EXPECT_THAT(centre.Requests, ElementsAre(ElementsAre("GetInfo_V1", "ClientID='" + kBarcode + "'", "ClientIDType=4",
                                                         kMessageWanted, kNoParams)));

    // The reader's text of the earlier entry is not this customer's card.
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Ридером");
    EXPECT_EQ(driver.Authorize(kEntry, 0), 0);
    // The entry succeeds without a track and leaves the bare mark, so a zero code does not prove
    // that a card was given.
    EXPECT_EQ(driver.GetText("BonusCard"), "#");

    driver.Operator.Expect("Выберите способ ввода карты").Close();
    EXPECT_EQ(driver.Authorize(kEntry, 0), -5);
    // Closing the dialog ended the preparation, so there is nothing prepared to carry out.
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
    ExpectNoSecrets(driver, kData.MoreSecrets);
}

// This balance goes straight to the slip. The answer's text for the cashier is handed to the host
// in AdditionalText.
TEST_F(Loyalty, BalanceOfTheEnteredCard) {
    EXPECT_EQ(driver.Authorize(kCardBalance, 0), 0);
    EXPECT_THAT(centre.Requests,
                ElementsAre(ElementsAre("GetInfo_V1", kClientID, "ClientIDType=2", kMessageWanted, kNoParams)));
    EXPECT_EQ(driver.GetFloat("Sum"), 400.5);
    EXPECT_EQ(driver.GetText("AdditionalText"), "Кассиру");
    EXPECT_THAT(driver.Slip(), ElementsAre("Спасибо за покупку"));

    // The centre still answers with Result 0. The driver itself turns this card state into a
    // failure.
    centre.Answer.CardInfo["CS S N"] = "B";
    ExpectShown(kCardBalance, -10010, "Карта не активна!");
    // A refusal is the centre's, whatever the card's state.
    centre.Answer.Result = -3;
    ExpectShown(kCardBalance, -10000, "Плюсы \"Связной-Клуб\": (-3) Не удалось выполнить операцию: ошибка -3");
    centre.Answer.Result = 0;
    centre.Answer.CardInfo.erase("AB S N");
    ExpectShown(kCardBalance, -10010, "Карта не активна!");
}

// Unlike kCardBalance, this operation shows the balance to the operator, prints on consent and
// does not look at the card's state.
TEST_F(Loyalty, BalanceAsksWhetherToPrint) {
    centre.Answer.CardInfo["CS S N"] = "B";  // Not asked here.
    driver.Operator.Expect("Распечатать?").CheckText("Кассиру").Press("Да");
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "@" + kBarcode}}), 0);
    EXPECT_EQ(driver.GetFloat("Sum"), 400.5);
    EXPECT_THAT(driver.Slip(), ElementsAre("Спасибо за покупку"));
    EXPECT_THAT(centre.Requests.at(0), Contains("ClientIDType=4"));

    driver.Operator.Expect("Распечатать?").Press("Нет");
    EXPECT_EQ(driver.Authorize(kBalance, 0), 0);
    // Declining is still a success, and the slip of the previous balance must not remain.
    EXPECT_THAT(driver.Slip(), IsEmpty());

    centre.Answer.Result = -3;
    ExpectShown(kBalance, -10000, "Плюсы \"Связной-Клуб\": (-3) Не удалось выполнить операцию: ошибка -3");
    EXPECT_THAT(driver.Slip(), IsEmpty());

    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", ""}}), -1037);
    EXPECT_EQ(driver.Description(), "Бонусная карта не введена!");
    // Printed, declined and refused make three. The call without a card was stopped before the
    // centre.
    EXPECT_THAT(centre.Requests, SizeIs(3));
}

// Payments are summed by kind whatever their order. Type -1 gives C (0,5 is 50) and type 3 gives I
// (2 is 200). Type 42, the protocol's own number, gives G with a card number (4 + 0,3 is 430) and
// N without one (1 + 0 is 100). Amount is the sum passed in, 107.8, not the total of the payments.
TEST_F(Loyalty, AccrualSortsThePaymentsAndSumsKeepTheirSign) {
    driver.Set("PaymentsData", "42;4;;;GIFT1\r\n42;1\r\n-1;0,5\r\n3;2;;;4276\r\n42;0,3;;;GIFT2\r\n42;0");
    EXPECT_EQ(driver.Authorize(kAccrual, 107.8), 0);
    EXPECT_THAT(
        centre.Requests.at(0),
        ElementsAre("AuthPoints_V1", kClientID, "ClientIDType=2", "Amount='10780'", "Currency='643'", kTea,
                    kMessageWanted, kReceipt, "Payment: PayMeans='C' Amount='50'", "Payment: PayMeans='I' Amount='200'",
                    "Payment: PayMeans='G' Amount='430'", "Payment: PayMeans='N' Amount='100'"));
    EXPECT_EQ(driver.GetFloat("Bonus"), 12.5);

    // A return is the same request with a minus sign, not a separate method.
    EXPECT_EQ(driver.Authorize(kPayment, -50), 0);
    EXPECT_THAT(centre.Requests.at(1),
                IsSupersetOf<std::string>({"Amount='-5000'", "Payment: PayMeans='P' Amount='-5000'"}));
    EXPECT_EQ(driver.Authorize(kAccrual, -1, {{"PaymentsData", "-1;-1"}}), 0);
    EXPECT_THAT(centre.Requests.at(2),
                IsSupersetOf<std::string>({"Amount='-100'", "Payment: PayMeans='C' Amount='-100'"}));

    // Amounts inside PaymentsData take a decimal comma. A point fails the operation before
    // anything is sent, so the count stays at three.
    EXPECT_EQ(driver.Authorize(kAccrual, 1, {{"PaymentsData", "-1;1.5"}}), -2007);
    EXPECT_THAT(centre.Requests, SizeIs(3));
}

// A Result above zero counts as success, but the slip is then made from the PrintScript template
// instead of the centre's text. In the template \b separates lines, and the default one prints
// card, terminal, date and sum.
TEST_F(Loyalty, PositiveResultPrintsTheTemplate) {
    driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "ДО ВСТРЕЧИ"}});
    centre.Answer.Result = 1;
    EXPECT_EQ(driver.Authorize(kPayment, 12.5), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre(HasSubstr("МАГАЗИН"), kLoyaltyTrack, "CT", "05.03.2012 14:07:09", "12,50",
                                           HasSubstr("ДО ВСТРЕЧИ")));

    // The terminal is the last cheque's, and a gift card is no bonus card.
    driver.SetProtocolSettings({{"Terminal", "T7"}, {"PrintScript", "Карта: %card%.\bТерминал %terminal%, %sum%"}});
    EXPECT_EQ(driver.Sale(3, kTestTrack), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre(HasSubstr("МАГАЗИН"), "Карта: .", "Терминал CT, 3,00", HasSubstr("ДО ВСТРЕЧИ")));

    // With Result 0 the centre's own text is printed again, although the template is still set.
    centre.Answer.Result = 0;
    EXPECT_EQ(driver.Sale(3, kTestTrack), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre(HasSubstr("МАГАЗИН"), "Спасибо за покупку", HasSubstr("ДО ВСТРЕЧИ")));
}

TEST_F(Loyalty, Cancellation) {
    // With the settings of a new methods object applied while the client was away, it falls to the cancellation to
    // load it.
    centre.Alter = [](auto&) { throw std::runtime_error("not installed"); };
    driver.Set("Protocol", 0);
    driver.Set({{"Protocol", kCentre}, {"BonusCard", kBonusCard}});
    centre.Alter = nullptr;
    EXPECT_EQ(driver.Authorize(kCancel, 1, {{"ReferenceNumber", kReference}}), 0);
    // Everything but the card comes from the reference: the terminal is CT, not the T7 of the
    // settings. The sum of 1 is not sent.
    EXPECT_THAT(centre.Requests,
                ElementsAre(ElementsAre("Reverse", kClientID, "ClientIDType=2", "ID='9001'", "Terminal='CT'",
                                        "Location='CL'", "PartnerID='CP'", "DateTime='20120305140709'")));
    EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Производится отмена оплаты бонусом. Подождите..."));

    centre.Answer.Result = -9;
    ExpectShown(kCancel, -10000, "Плюсы \"Связной-Клуб\": (-9) Не удалось выполнить отмену тразакции: ошибка -9");
}

// Follows gift cards through activation, activation with a sum, refusal and payment. Sum is an
// output as well: an activation replaces it with the card's value when the answer carries one.
TEST_F(Loyalty, GiftCards) {
    EXPECT_EQ(driver.Authorize(kActivation, 0.1, {{"DataTracks", ';' + kTestTrack + '?'}}), 0);
    const auto activation = ElementsAre("Activate", "ClientID='" + kTestTrack + "'", "ClientIDType=2", "Amount='10'",
                                        "Currency='643'", kMessageWanted, kNoParams);
    EXPECT_THAT(centre.Requests.at(0), activation);
    EXPECT_THAT(centre.Server.Calls(), Contains("PCX.Activate(Record, AuthResponse)"));
    // The request asked for 0.1, and the 3000 comes from the entry that is erased next. Without it
    // the requested 500 stands.
    EXPECT_EQ(driver.GetFloat("Sum"), 3000);
    EXPECT_THAT(driver.Slip(), ElementsAre("Спасибо за покупку"));
    EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Производится активация подарочной карты. Подождите..."));

    centre.Answer.CardInfo.erase("PREPAY C T");
    EXPECT_EQ(driver.Authorize(kActivationWithSum, 500, {{"DataTracks", ';' + kTestTrack + '?'}}), 0);
    EXPECT_THAT(centre.Requests.at(1), Contains("Amount='50000'"));
    EXPECT_EQ(driver.GetFloat("Sum"), 500);

    // A refusal may still say what the card holds.
    centre.Answer = {.Result = -4};
    ExpectShown(kActivationWithSum, -10000, "Плюсы \"Связной-Клуб\": (-4) Не удалось выполнить операцию: ошибка -4",
                {{"DataTracks", ';' + kTestTrack + '?'}});
    // Replacing the whole Answer brought the erased entry back, hence 3000 and not the 100 that
    // ExpectShown asked for.
    EXPECT_EQ(driver.GetFloat("Sum"), 3000);

    centre.Answer = {};
    EXPECT_EQ(driver.Sale(250, kTestTrack), 0);
    // The refused activation was counted too, which makes this the fourth request.
    EXPECT_THAT(centre.Requests.at(3), ElementsAre("AuthGift", "ClientID='" + kTestTrack + "'", "ClientIDType=2",
                                                   "Amount='25000'", "Currency='643'", kMessageWanted, kNoParams));
    EXPECT_THAT(centre.Server.Calls(), Contains("PCX.AuthGift(Record, AuthResponse)"));
    // A payment keeps its own sum, though the answer again carries the card's value.
    EXPECT_EQ(driver.GetFloat("Sum"), 250);
    EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Производится оплата подарочной картой. Подождите..."));

    // The previous customer's track is not sent again.
    EXPECT_EQ(driver.Authorize(kActivation, 0.1), 0);
    EXPECT_THAT(centre.Requests.at(4), Contains("ClientID=''"));
    ExpectNoSecrets(driver, kData.MoreSecrets);
}

// The form is shown at both ends of the dialog font's sizes.
TEST_F(Loyalty, EmptyTemplateGivesTheDefault) {
    // The template that an emptied one must turn into. It is checked by two ways of reloading,
    // since right after the form is closed the setting has no value at all.
    const std::string fallback = "%card%\b%terminal%\b%date%\b%sum%";
    driver.Set("DialogFontSize", 8);
    driver.SetProtocolSettings({{"PrintScript", "одна\bдве\bтри"}});
    EXPECT_EQ(driver.ProtocolSettings().Value("PrintScript"), "одна\bдве\bтри");
    driver.Operator.Expect(kCaption).Set("Текст в слипе offline ничисления", "").Press("OK");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    EXPECT_EQ(driver.ProtocolSettings().Value("PrintScript"), std::nullopt);
    driver.Reopen();
    EXPECT_EQ(driver.ProtocolSettings().Value("PrintScript"), fallback) << "from the registry";

    driver.Set({{"DialogFontName", "Liberation Sans"}, {"DialogFontSize", 14}});
    driver.Operator.Expect(kCaption).Set("Текст в слипе offline ничисления", "").Press("OK");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    // Writing the settings' text back makes the driver read it again, this time without the
    // registry.
    driver.Set("DevicesSettings", driver.Get("DevicesSettings"));
    EXPECT_EQ(driver.ProtocolSettings().Value("PrintScript"), fallback) << "from the text";
}
