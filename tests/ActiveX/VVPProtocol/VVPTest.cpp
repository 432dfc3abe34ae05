#include <filesystem>
#include <regex>

#include "ActiveX/VVPProtocol/untVVPAnswer.h"
#include "ActiveX/exchange/untXml.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/Text.h"
#include "tests/standins/CbposLibrary.h"
#include "tests/standins/EventsHost.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kVVP = 41;
// Values of OperationType that the tests use. The numbers between them are not free to use: 15,
// for one, is turned down with -1020 in Properties.
enum {
    kGiftCard = 5,
    kDeposit = 7,
    kBalance = 8,
    kEntry = 11,
    kBonusPayment = 13,
    kAccrual = 14,
    kReturn = 16,
    kRestore = 21,
    kLink = 22,
};

// Code; amount; two fields not read; quantity; position; two more; name. The decimal separator is the locale's.
const std::string kWares = "A1;12,5;x;y;2;7\r\nБ2;0,125;;;1,5;8;;;Сыр & <Дор>\r\nC3;0,135;;;0,0005;9\r\n";
const std::string kReceipt[] = {"ВСЕ В ПЛЮСЕ", "Баланс: 150 баллов", "Спасибо!"};
const std::vector<std::string> kReceiptCalls = {"getReceiptHeaderPtr()", "getReceiptBodyPtr()",
                                                "getReceiptFooterPtr()"};

// Our own conversion, so that the documents' bytes are checked apart from the driver's encoder.
std::string Utf8(const std::string& ansi) {
    // One UTF-16 unit takes at most three bytes in UTF-8, so the buffer is large enough without a
    // first call to measure. The returned count then cuts it to length, and an empty text stays
    // empty.
    const std::wstring wide = AnsiToWide(ansi);
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide.size(), utf8.data(), utf8.size(), nullptr, nullptr));
    return utf8;
}

// The bill of kWares, with the moment of writing as "DATE".
const std::string kBill = Utf8(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<bill totalSum=\"1276\" orderLen=\"3\" billDate=\"DATE\" billNum=\"1\">\r\n"
    "  <goodList>\r\n"
    "    <good productCode=\"A1\" positionCost=\"1250\" cnt=\"2000\" orderNum=\"7\" title=\"\"></good>\r\n"
    "    <good productCode=\"Б2\" positionCost=\"12\" cnt=\"1500\" orderNum=\"8\" title=\"Сыр &amp; &lt;Дор&gt;\"></good>\r\n"
    "    <good productCode=\"C3\" positionCost=\"14\" cnt=\"0\" orderNum=\"9\" title=\"\"></good>\r\n"
    "  </goodList>\r\n"
    "</bill>\r\n");

// The library's answer for kWares: the second position touched no account, the third names one too many.
const std::string kAnswer =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<bill orderLen=\"3\"><goodList>\r\n"
    "<good><a accountType=\"BONUS\" spend=\"1000\" earned=\"0\"/>"
    "<b accountType=\"DISCOUNT\" spend=\"150\" earned=\"25\"/></good>\r\n"
    "<good/>\r\n"
    "<good><a accountType=\"DISCOUNT\" spend=\"50\" earned=\"0\"/><b spend=\"200\" earned=\"10\"/>"
    "<c accountType=\"X\" spend=\"1\" earned=\"1\"/><d spend=\"999\" earned=\"999\"/></good>\r\n"
    "</goodList></bill>\r\n";

// The moment of writing differs from run to run, so it is replaced before documents are compared.
// The pattern also checks the form: a date without its three digits of milliseconds is left alone,
// and the comparison with kBill then fails.
std::string WithoutDate(const std::string& document) {
    static const std::regex date(R"(billDate="\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}")");
    return std::regex_replace(document, date, "billDate=\"DATE\"");
}

// Tells by the start of the recorded text, since the arguments follow the name. BalanceProc,
// ExchangeProc and LinkCardProc do not count as moving points.
bool MovesPoints(const std::string& call) {
    for (const char* name : {"ActivationProc", "DepositProc", "PaymentAndConfirmProc", "CashBackProc"}) {
        if (call.starts_with(name)) return true;
    }
    return false;
}

// The files in the folder beside the library.
std::vector<std::string> Leftovers(const std::string& folder) {
    // The library's own file is left out, so an empty result means that the driver removed its
    // exchange documents. The order of names is whatever the directory gives, so a test should not
    // rely on it for more than one file.
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(AnsiToWide(folder))) {
        const std::string name = WideToAnsi(file.path().filename().native());
        if (name != "cbposlib1.dll") names.push_back(name);
    }
    return names;
}

// Wraps an operation's calls in the opening and closing that belong to it. The '5' is the
// UserIdentif that the tests set on the driver. The list is taken by value because it is extended
// here, so the caller's own list can be used again.
std::vector<std::string> Transaction(const std::string& card, std::vector<std::string> calls) {
    calls.insert(calls.begin(), "CreateTransaction('" + card + "', '5')");
    calls.push_back("CloseTransaction()");
    return calls;
}

class Programme : public OutsideSystem, public CbposLibrary {
public:
    explicit Programme(Driver& driver) : CbposLibrary(driver.PathAC()), driver_(driver) {
        // Slip lines are 30 characters wide, which gives the padding in CheckApproved: 11 spaces,
        // the 7 letters of the header and 12 spaces.
        driver.Set({{"CharLineLength", 30}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    void Arrange(Behaviour behaviour) override {
        // For an absent library nothing is installed. Otherwise the file is put in place unless it
        // is already loaded and in use.
        if (behaviour != Behaviour::IsAbsent && !Loaded()) Install();
        // Codes and answer are set afresh, since an earlier arrangement may have changed them.
        // Both the cut answer and the garbage then replace kAnswer, and neither can be read as a
        // document, which gives -2007 in the table.
        Results.clear();
        Answer = kAnswer;
        switch (behaviour) {
            case Behaviour::Refuses:
                Results["PaymentAndConfirmProc"] = -207;
                ErrorTexts[-207] = "Недостаточно баллов";
                break;
            case Behaviour::CutsAnswerShort: Answer.resize(Answer.size() / 2); break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: Answer = std::string(300, '\xFE'); break;
            default: break;
        }
    }

    int Pay() override {
        // The sum 12.76 is what the wares come to once each cost is rounded. The card goes in with
        // a leading '#', which the driver strips before it opens the transaction.
        return driver_.Authorize(kBonusPayment, 12.76,
                                 {{"BonusCard", '#' + kTestCard}, {"WaresData", kWares}, {"UserIdentif", 5}});
    }
    int MoneyRequests() const override { return std::ranges::count_if(Calls, MovesPoints); }
    std::string Received() const override { return Joined(Calls); }

    void CheckApproved() override {
        // CallsOf selects by the start of the name, so "C" takes in the opening and closing of the
        // transaction, and would also show a CashBackProc that has no place in a payment.
        EXPECT_THAT(CallsOf("C"), ElementsAre("CreateTransaction('" + kTestCard + "', '5')", "CloseTransaction()"));
        // Only the presence of these calls is checked here; PaymentAndAccrualThroughTheBill checks
        // their order.
        EXPECT_THAT(Calls, IsSupersetOf({"XML2JSON(document)", "PaymentAndConfirmProc(1, document)",
                                         "JSON2XML(document)", "getRRN()"}));
        // Stops the check at once if the count is wrong, since the next line reads the first
        // document.
        ASSERT_EQ(Documents.size(), 1u);
        // Costs are whole hundredths and quantities whole thousandths, and a half goes to the even
        // neighbour: 0,125 becomes 12, 0,135 becomes 14 and a quantity of 0,0005 becomes 0. The
        // total adds the rounded costs, 1250 + 12 + 14 = 1276.
        EXPECT_EQ(WithoutDate(Documents[0]), kBill);
        // Sum no longer holds the 12.76 asked for but what the answer says was spent, 1201
        // hundredths. Bonus likewise holds the 36 earned as 0.36.
        EXPECT_EQ(driver_.GetFloat("Sum"), 12.01);
        EXPECT_EQ(driver_.GetFloat("Bonus"), 0.36);
        EXPECT_EQ(driver_.GetText("BonusAsDiscount"), "150,0,50");
        EXPECT_EQ(driver_.GetText("ReferenceNumber"), "000123456789");
        EXPECT_EQ(driver_.GetText("ResponseCode"), "0");
        EXPECT_THAT(driver_.Slip(), ElementsAre("           МАГАЗИН            ", kReceipt[0], kReceipt[1], kReceipt[2],
                                                "           Спасибо            "));
        EXPECT_THAT(Leftovers(driver_.PathAC()), IsEmpty());
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Недостаточно баллов (-207)");
        EXPECT_EQ(driver_.GetText("ResponseCode"), "-207");
        EXPECT_THAT(driver_.Slip(), IsEmpty());
        // A refusal must not leave the transaction open, so the closing is still the last call of
        // this group.
        EXPECT_THAT(CallsOf("C").back(), "CloseTransaction()");
    }

private:
    Driver& driver_;
};

// An unreadable answer gives -2007, not the -10000 of a refusal by the library. Without the
// library the result is -2001 and no call that moves points is made.
const ProtocolData kData{
    .Protocol = kVVP,
    .Connect = [](Driver& driver) { return std::make_unique<Programme>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -2007},
              {Behaviour::AnswersGarbage, -2007}},
    // After a gift card's activation, the operations that take the card in Account go to the library with none, and
    // the card entry hands over none.
    .WithoutCard = {{.Type = kGiftCard, .Code = 0, .Answer = Behaviour::Approves, .Sum = 150},
                    {.Type = kDeposit, .Code = 0, .Answer = Behaviour::Approves},
                    {.Type = kEntry, .Code = 0}},
    .WithCard =
        CardlessOperation{
            .Type = kGiftCard, .Code = 0, .Answer = Behaviour::Approves, .More = {{"Account", kTestCard}}, .Sum = 150},
};

class VVP : public Test {
protected:
    VVP() {
        driver.Set({{"CharLineLength", 30}, {"UserIdentif", 5}});
        library.Answer = kAnswer;
        // Making the driver has already loaded the library and left calls in the record; they are
        // dropped so that a test starts from an empty one.
        library.Calls.clear();
    }

    // The calls since the last time.
    std::vector<std::string> Calls() { return std::exchange(library.Calls, {}); }
    // A new methods object, which loads the library afresh.
    void Remake(CbposLibrary::Variant variant = CbposLibrary::Whole) {
        // Leaving the protocol releases the loaded library, so that its file can be replaced by
        // another variant. Choosing the protocol again then loads the new file.
        driver.Set("Protocol", 0);
        library.Install(variant);
        driver.Set("Protocol", kVVP);
    }

    // In the folder before the device is made, which loads it at once.
    CbposLibrary library{TestFolder("AC")};
    // A member whose only purpose is its initializer: members are initialised in the order of
    // declaration, so Install runs after library is made and before driver loads it. Moving this
    // line below driver would make the driver start without a library.
    const bool installed_ = (library.Install(), true);
    Driver driver{kVVP};
    EventsHost host{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(VVP, kData);

TEST_F(VVP, Properties) {
    EXPECT_EQ(driver.GetFloat("Sum"), 0.1);
    EXPECT_EQ(driver.TrySet("Sum", -1.5), 0);
    // Half of a hundredth cannot be expressed in the whole units that the library takes, so it is
    // refused when it is set, while a negative sum is accepted.
    EXPECT_EQ(driver.TrySet("Sum", 0.005), -1019);
    EXPECT_EQ(driver.TrySet("OperationType", 0), -1020);
    // Both attempts to set an operation failed, so there is still none to prepare for.
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1020);
    EXPECT_EQ(driver.TrySet("OperationType", 15), -1020);

    // Operation; what the host must give: Sum, Account, BonusCard, WaresData, ReferenceNumber.
    const std::pair<int, std::string> needs[] = {
        {kGiftCard, "11000"}, {kDeposit, "11000"}, {kBalance, "00100"}, {kEntry, "01000"}, {kBonusPayment, "00110"},
        {kAccrual, "00110"},  {kReturn, "00001"},  {kRestore, "00000"}, {kLink, "00000"},
    };
    // Each digit stands for one flag in the order given above: "00110" for a bonus payment means
    // that BonusCard and WaresData are needed and the other three are not.
    for (const auto& [operation, expected] : needs) {
        driver.Set("OperationType", operation);
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0) << driver.Description();
        std::string flags;
        for (const char* flag : {"NeedSumm", "NeedAccount", "NeedBonusCard", "NeedWaresData", "NeedReferenceNumber"}) {
            flags += driver.GetBool(flag) ? '1' : '0';
        }
        EXPECT_EQ(flags, expected) << operation;
        // The list of earlier payments is wanted exactly where the wares are, so the fourth digit
        // serves for both.
        EXPECT_EQ(driver.GetBool("NeedPaymentsData"), expected[3] == '1') << operation;
        EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks") || driver.GetBool("NeedBarcode")) << operation;
    }
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), -12);
}

TEST_F(VVP, GiftCardAndDeposit) {
    // The library may activate another amount than it was asked for. 150 goes out as 15000
    // hundredths, GetActivationAmount gives 10000, and Sum must end as 100.
    library.ActivationAmount = 10000;
    ASSERT_EQ(driver.Authorize(kGiftCard, 150, {{"Account", kTestCard}}), 0) << driver.Description();
    std::vector<std::string> activation = {"ActivationProc('GIFT_CARD', null, 15000, 'GLOBAL', null)",
                                           "GetActivationAmount()"};
    activation.insert(activation.end(), kReceiptCalls.begin(), kReceiptCalls.end());
    EXPECT_EQ(Calls(), Transaction(kTestCard, activation));
    EXPECT_EQ(driver.GetFloat("Sum"), 100);
    EXPECT_THAT(driver.Slip(), ElementsAreArray(kReceipt));

    std::vector<std::string> deposit = {"DepositProc(1)"};
    deposit.insert(deposit.end(), kReceiptCalls.begin(), kReceiptCalls.end());
    // The smallest sum, 0.01, has to arrive as 1 and not be lost in the conversion from a
    // fraction.
    ASSERT_EQ(driver.Authorize(kDeposit, 0.01, {{"Account", kTestCard}}), 0);
    EXPECT_EQ(Calls(), Transaction(kTestCard, deposit));

    // A refusal reads no receipt, and a gift card keeps the sum that was asked for.
    library.Results = {{"ActivationProc", -110}, {"DepositProc", -110}};
    for (const int operation : {kGiftCard, kDeposit}) {
        driver.Operator.Expect("ERR_WRONG_RRN (-110)").Press("ОК");
        EXPECT_EQ(driver.Authorize(operation, 2.5, {{"Account", kTestCard}}), -10000);
        // The four calls are the opening, the refused operation, the closing and GetErrorMessage.
        // Neither the receipt nor the activated amount is read.
        EXPECT_EQ(Calls().size(), 4u) << operation;
        EXPECT_EQ(driver.GetFloat("Sum"), 2.5);
    }
    ExpectNoSecrets(driver);
}

TEST_F(VVP, AmountBeyondThirtyTwoBitsNeverReachesTheLibrary) {
    for (const int operation : {kGiftCard, kDeposit}) {
        // The library takes a signed 32-bit count of hundredths. 21474836.48 would be 2147483648,
        // one above the largest value, and -21474836.49 would be one below the smallest. Cut to 32
        // bits, either would turn into quite another amount.
        EXPECT_EQ(driver.Authorize(operation, 21474836.48, {{"Account", "1"}}), -1019) << operation;
        EXPECT_EQ(driver.Authorize(operation, -21474836.49, {{"Account", "1"}}), -1019) << operation;
        EXPECT_THAT(Calls(), Not(Contains(HasSubstr("Proc(")))) << operation;
    }
    // The largest value that fits, 2147483647, still goes through, and a negative deposit keeps
    // its sign.
    EXPECT_EQ(driver.Authorize(kDeposit, 21474836.47, {{"Account", "1"}}), 0);
    EXPECT_THAT(Calls(), Contains("DepositProc(2147483647)"));
    EXPECT_EQ(driver.Authorize(kDeposit, -1.5, {{"Account", "1"}}), 0);
    EXPECT_THAT(Calls(), Contains("DepositProc(-150)"));
}

TEST_F(VVP, Balance) {
    // A card may come with '@', with '#' or with no mark at all, and the library gets 777 each
    // time.
    ASSERT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "@777"}}), 0) << driver.Description();
    std::vector<std::string> balance = {"BalanceProc()"};
    balance.insert(balance.end(), kReceiptCalls.begin(), kReceiptCalls.end());
    EXPECT_EQ(Calls(), Transaction("777", balance));
    EXPECT_THAT(driver.Slip(), ElementsAreArray(kReceipt));

    // A refusal is explained by the receipt too, which the slip of a failure does not show.
    library.Results["BalanceProc"] = -102;
    driver.Operator.Expect("ERR_NO_RESPONSE (-102)").Press("ОК");
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "#777"}}), -10000);
    // Unlike a refused deposit, a refused balance still reads the three parts of the receipt. The
    // error text is asked for only after the transaction is closed.
    balance = Transaction("777", balance);
    balance.push_back("GetErrorMessage(-102)");
    EXPECT_EQ(Calls(), balance);

    EXPECT_EQ(driver.Authorize(kBalance, 0), -1037);
    EXPECT_EQ(driver.Description(), "Бонусная карта не введена");
    library.Results = {{"CreateTransaction", -100}};
    driver.Operator.Expect("ERR_TRANSACTION_NOT_CREATED (-100)").Press("ОК");
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "777"}}), -10000);
    // No closing follows an opening that failed. The record also shows that the attempt without a
    // card, just before, never reached the library, since it was last emptied ahead of that
    // attempt.
    EXPECT_THAT(library.Calls, ElementsAre("CreateTransaction('777', '5')", "GetErrorMessage(-100)"));
}

TEST_F(VVP, ActivationOfACardThatIsNotActive) {
    // Code -405 from BalanceProc marks a card that is not active yet, and the driver then offers
    // to activate it within the same operation. The kind picked decides the first argument of
    // ActivationProc, and '999' is the text that the host enters for the second kind.
    const struct {
        const char* Kind;
        int Result;
        std::string ActivationCall;
        int Code;
        bool Registered;
    } cases[] = {
        {"ОК", 0, "ActivationProc('SIMPLE_ACTIVATION', null, 15000, 'GLOBAL', null)", 0, true},
        {"Приведи друга", 0, "ActivationProc('REFER_A_FRIEND', null, 15000, 'GLOBAL', '999')", 0, true},
        // A refused activation costs nothing, whichever the kind.
        {"ОК", -110, "ActivationProc('SIMPLE_ACTIVATION', null, 15000, 'GLOBAL', null)", -10000, false},
        {"Приведи друга", -110, "ActivationProc('REFER_A_FRIEND', null, 15000, 'GLOBAL', '999')", -10000, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.ActivationCall + ' ' + std::to_string(row.Result));
        library.Results = {{"BalanceProc", -405}, {"ActivationProc", row.Result}};
        library.ActivationAmount = 10000;
        host.Sums = {150};
        host.Inputs = {"999"};
        // The host's record is not emptied by Calls(), so each row clears it along with the wares
        // registered so far.
        host.Calls.clear();
        host.Wares.clear();
        driver.Operator.Expect("Выберите способ активации карты").Pick(row.Kind);
        if (row.Code) driver.Operator.Expect("ERR_WRONG_RRN (-110)").Press("ОК");
        EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "#777"}}), row.Code);

        // The balance transaction is closed before a second one opens for the activation. With
        // -405 neither the receipt nor an error text is read in the first.
        std::vector<std::string> expected = Transaction("777", {"BalanceProc()"});
        std::vector<std::string> activation = {row.ActivationCall};
        if (!row.Code) activation.insert(activation.end(), {"GetActivationAmount()"});
        if (!row.Code) activation.insert(activation.end(), kReceiptCalls.begin(), kReceiptCalls.end());
        activation = Transaction("777", activation);
        expected.insert(expected.end(), activation.begin(), activation.end());
        if (row.Code) expected.push_back("GetErrorMessage(-110)");
        EXPECT_EQ(Calls(), expected);

        // A successful activation puts the library's 10000 hundredths into Sum as 100; after a
        // refusal the 150 entered by the host stays.
        EXPECT_EQ(driver.GetFloat("Sum"), row.Code ? 150 : 100);
        EXPECT_EQ(host.Calls.front(), "GetSum '' 'Введите сумму' 0..0 =0 /1");
        // One call asks for the sum, the second kind adds one for the other card, and a successful
        // activation adds the registration of its cost as a ware. That makes 2 and 3 calls for the
        // rows that succeed, 1 and 2 for the refused ones.
        EXPECT_EQ(host.Calls.size(), (std::string(row.Kind) == "ОК" ? 1u : 2u) + row.Registered);
        if (row.Registered) {
            ASSERT_EQ(host.Wares.size(), 1u);
            EXPECT_EQ(host.Wares[0].Text, "Оплата Стоимости активации карты");
            EXPECT_EQ(host.Wares[0].ID, "0");
            // The price is the amount that the library reports as activated, not the 150 entered.
            EXPECT_EQ(host.Wares[0].Price, 100);
            EXPECT_EQ(host.Wares[0].ServicePayID, "");
        } else {
            EXPECT_THAT(host.Wares, IsEmpty());
        }
    }
}

TEST_F(VVP, ActivationThatIsNotCarriedThrough) {
    library.Results = {{"BalanceProc", -405}};
    const auto balance = [&] { return driver.Authorize(kBalance, 0, {{"BonusCard", "#777"}}); };

    // Closing the choice of kind gives -5. Once a kind is picked, a sum that is not given or a
    // failure of the host gives -2007.
    driver.Operator.Expect("Выберите способ активации карты").Press("Отмена");
    EXPECT_EQ(balance(), -5);
    driver.Operator.Expect("Выберите способ активации карты").Pick("ОК");
    EXPECT_EQ(balance(), -2007);
    EXPECT_EQ(driver.Description(), "Ошибка связи с сервером Операция прервана");
    host.Failures["GetSum"] = "Касса занята";
    driver.Operator.Expect("Выберите способ активации карты").Pick("ОК");
    EXPECT_EQ(balance(), -2007);
    // Assigning the whole map also drops the failure of GetSum, so that the sum is accepted and
    // the dialog for the other card is the step that fails.
    host.Failures = {{"ShowInputDialog", "Касса занята"}};
    host.Sums = {1};
    driver.Operator.Expect("Выберите способ активации карты").Pick("Приведи друга");
    EXPECT_EQ(balance(), -2007);
    EXPECT_THAT(driver.Description(), HasSubstr("Касса занята"));
    EXPECT_THAT(library.CallsOf("ActivationProc"), IsEmpty());
    EXPECT_THAT(host.Wares, IsEmpty());
}

TEST_F(VVP, WithoutTheHostsEventsAnOperationThatNeedsThemAsksNothing) {
    // BalanceProc answers -405 here because a balance needs the host only for an activation, while
    // restoring and linking need it for the codes they ask for. In each case the missing interface
    // ends the operation with -6.
    driver.Object()->put_RemitraEvents(nullptr);
    library.Results = {{"BalanceProc", -405}};
    for (const int operation : {kBalance, kRestore, kLink}) {
        EXPECT_EQ(driver.Authorize(operation, 0, {{"BonusCard", "#777"}}), -6) << operation;
        EXPECT_EQ(driver.Description(), "Не указан интерфейс RemitraEvents!");
    }
    EXPECT_THAT(library.CallsOf("ActivationProc"), IsEmpty());
    EXPECT_THAT(host.Calls, IsEmpty());
}

TEST_F(VVP, CardEntry) {
    // Entering a card only copies it from Account to BonusCard with '#' in front, the form that
    // later operations take. The library is not called at all.
    ASSERT_EQ(driver.Authorize(kEntry, 0, {{"Account", kTestCard}}), 0);
    EXPECT_EQ(driver.GetText("BonusCard"), '#' + kTestCard);
    EXPECT_EQ(driver.GetText("ResponseCode"), "0");
    EXPECT_THAT(library.Calls, IsEmpty());
    ExpectNoSecrets(driver);
}

TEST_F(VVP, PaymentAndAccrualThroughTheBill) {
    const auto pay = [&](int operation, const std::string& payments = {}) {
        return driver.Authorize(operation, 12.76,
                                {{"BonusCard", '#' + kTestCard}, {"WaresData", kWares}, {"PaymentsData", payments}});
    };
    // The two operations send the same bill and differ only in the first argument of
    // PaymentAndConfirmProc: 1 lets points be spent, 0 only accrues them.
    for (const auto& [operation, spend] : {std::pair{kBonusPayment, 1}, {kAccrual, 0}}) {
        ASSERT_EQ(pay(operation), 0) << driver.Description();
        const std::string document = std::to_string(spend) + ", document)";
        std::vector<std::string> expected = {"XML2JSON(document)", "PaymentAndConfirmProc(" + document};
        expected.insert(expected.end(), kReceiptCalls.begin(), kReceiptCalls.end());
        // The answer is turned back into XML and the reference number fetched only after the
        // receipt. This order is checked in full, unlike in CheckApproved.
        expected.insert(expected.end(), {"JSON2XML(document)", "getRRN()"});
        EXPECT_EQ(Calls(), Transaction(kTestCard, expected));
        EXPECT_EQ(WithoutDate(library.Documents.back()), kBill);
        EXPECT_EQ(driver.GetFloat("Bonus"), 0.36);
    }
    EXPECT_THAT(Leftovers(driver.PathAC()), IsEmpty());

    // A payment by this programme's points earns none; no payment may come before one by points.
    ASSERT_EQ(pay(kAccrual, "-1;100\r\n41;5,5\r\n3;1"), 0);
    EXPECT_EQ(driver.GetText("ResponseCode"), "0");
    // A payment line that does not start with a number is an error, not a line to be skipped.
    EXPECT_EQ(pay(kAccrual, "-1;100\r\nX;1"), -2007);
    EXPECT_EQ(pay(kBonusPayment, "-1;100"), -199);
    EXPECT_EQ(driver.Description(), "Оплата уже присутствует");
    EXPECT_THAT(Calls(), IsEmpty());

    // An empty cheque still makes a bill; a line that is no number does not, and leaves no file.
    library.Answer = "<bill orderLen=\"0\"/>";
    // Sum is set to 1 but ends as 0, because it is taken from the answer, which names no spent
    // points.
    ASSERT_EQ(driver.Authorize(kAccrual, 1, {{"BonusCard", "1"}, {"WaresData", ""}, {"PaymentsData", ""}}), 0);
    EXPECT_EQ(WithoutDate(library.Documents.back()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<bill totalSum=\"0\" orderLen=\"0\" billDate=\"DATE\" billNum=\"1\">\r\n"
              "  <goodList></goodList>\r\n"
              "</bill>\r\n");
    EXPECT_EQ(driver.GetFloat("Sum"), 0);
    EXPECT_EQ(driver.GetText("BonusAsDiscount"), "");
    // Drops the calls of the empty cheque, so that the next check sees the failed one alone.
    Calls();
    EXPECT_EQ(driver.Authorize(kAccrual, 1, {{"BonusCard", "1"}, {"WaresData", "A;1.5;;;1"}}), -2007);
    // The bill is built inside the transaction, so the failure leaves an opening and a closing
    // with no call between them.
    EXPECT_EQ(Calls(), Transaction("1", {}));
    EXPECT_THAT(Leftovers(driver.PathAC()), IsEmpty());
    ExpectNoSecrets(driver);
}

TEST_F(VVP, PaymentStopsAtTheFirstRefusal) {
    // Each row adds the calls that precede the refused step. In the last one the points have moved
    // and the receipt is read, but the answer cannot be converted; it still counts as a failure.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"XML2JSON", {"XML2JSON(document)"}},
        {"PaymentAndConfirmProc", {"XML2JSON(document)", "PaymentAndConfirmProc(1, document)"}},
        {"JSON2XML",
         {"XML2JSON(document)", "PaymentAndConfirmProc(1, document)", "getReceiptHeaderPtr()", "getReceiptBodyPtr()",
          "getReceiptFooterPtr()", "JSON2XML(document)"}},
    };
    for (const auto& [step, calls] : cases) {
        // Set again for each row, so that a reference number written by a failed payment would be
        // noticed.
        driver.Set("ReferenceNumber", "OLD");
        library.Results = {{step, -22}};
        driver.Operator.Expect("ERR_WRONG_XML (-22)").Press("ОК");
        EXPECT_EQ(driver.Authorize(kBonusPayment, 1, {{"BonusCard", "#777"}, {"WaresData", kWares}}), -10000);
        std::vector<std::string> expected = Transaction("777", calls);
        expected.push_back("GetErrorMessage(-22)");
        EXPECT_EQ(Calls(), expected);
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "OLD");
    }

    // A code that the table lacks gets the library's text and a slip of header and footer alone.
    driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    library.Results = {{"PaymentAndConfirmProc", -999}};
    for (const auto& [text, description] :
         {std::pair{"", "Ошибка АС (-999)"}, {"Нет связи с ПЦ", "Нет связи с ПЦ (-999)"}}) {
        library.ErrorTexts[-999] = text;
        driver.Operator.Expect(description).Press("ОК");
        EXPECT_EQ(driver.Authorize(kBonusPayment, 1, {{"BonusCard", "#777"}, {"WaresData", kWares}}), -10000);
        EXPECT_EQ(driver.Description(), description);
        EXPECT_THAT(driver.Slip(), ElementsAre(HasSubstr("МАГАЗИН"), HasSubstr("Спасибо")));
    }
}

// Once the points have moved, the file that is to hold the programme's answer is the only record of it: unread, it
// stays where it is.
TEST_F(VVP, AnAnswerThatCannotBeReadAfterThePaymentStays) {
    library.AnswerHeldSharing = FILE_SHARE_DELETE;
    EXPECT_EQ(driver.Authorize(kBonusPayment, 12.76, {{"BonusCard", '#' + kTestCard}, {"WaresData", kWares}}), -2007);
    // Without a held file the driver would simply have read the answer, and the rest of the test
    // would prove nothing.
    ASSERT_NE(library.AnswerHolder, INVALID_HANDLE_VALUE);
    // Closed before the folder is examined: a file deleted while the handle was open would go now,
    // and the handle would also keep the test from reading it.
    CloseHandle(library.AnswerHolder);
    const std::vector<std::string> left = Leftovers(driver.PathAC());
    ASSERT_THAT(left, SizeIs(1));
    EXPECT_EQ(FileContent(driver.PathAC() + left[0]), kAnswer);
    EXPECT_THAT(driver.Log(), HasSubstr("Ответ программы не прочитан и оставлен в " + driver.PathAC() + left[0]));
}

TEST_F(VVP, ReturnOfPoints) {
    const auto give = [&](const std::string& reference) {
        return driver.Authorize(kReturn, 3, {{"WaresData", kWares}, {"ReferenceNumber", reference}});
    };
    // A new object knows no card yet.
    library.CashBackResult = 500;
    ASSERT_EQ(give("RRN1"), 0) << driver.Description();
    EXPECT_THAT(library.CallsOf("C"),
                ElementsAre("CreateTransaction('', '5')", "CashBackProc('RRN1', document)", "CloseTransaction()"));
    // The return goes by the card of the payment before it.
    ASSERT_EQ(driver.Authorize(kBonusPayment, 1, {{"BonusCard", '#' + kTestCard}, {"WaresData", kWares}}), 0);
    Calls();
    ASSERT_EQ(give("000123456789"), 0);
    EXPECT_EQ(Calls(), Transaction(kTestCard, {"XML2JSON(document)", "CashBackProc('000123456789', document)",
                                               "GetCashBackResult()"}));
    // The return names goods by position alone, without code or title. Costs and quantities are
    // rounded as in the bill.
    const std::string cashBack = Utf8(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<cashback>\r\n"
        "  <good sum=\"1250\" cnt=\"2000\" pos=\"7\"></good>\r\n"
        "  <good sum=\"12\" cnt=\"1500\" pos=\"8\"></good>\r\n"
        "  <good sum=\"14\" cnt=\"0\" pos=\"9\"></good>\r\n"
        "</cashback>\r\n");
    EXPECT_EQ(library.Documents.back(), cashBack);
    EXPECT_EQ(library.Companions.back(), cashBack);
    EXPECT_EQ(driver.GetFloat("Sum"), 500);
    // A return fetches no receipt from the library, so this line is the whole slip.
    EXPECT_THAT(driver.Slip(), ElementsAre("otAddBonusPayment"));
    EXPECT_THAT(Leftovers(driver.PathAC()), IsEmpty());

    // A refused return is no success.
    for (const char* step : {"CreateTransaction", "CashBackProc"}) {
        library.Results = {{step, -110}};
        driver.Operator.Expect("ERR_WRONG_RRN (-110)").Press("ОК");
        EXPECT_EQ(give("X"), -10000) << step;
        EXPECT_EQ(driver.GetText("ResponseCode"), "-110");
        EXPECT_THAT(driver.Slip(), IsEmpty());
        EXPECT_EQ(driver.GetFloat("Sum"), 3);
    }
    EXPECT_THAT(Leftovers(driver.PathAC()), IsEmpty());
    ExpectNoSecrets(driver);
}

TEST_F(VVP, RestoreAndLinkCard) {
    std::vector<std::string> receipt = kReceiptCalls;
    const struct {
        int Operation;
        const char* Second;
        std::vector<std::string> Calls;
    } cases[] = {
        {kRestore, "Введите код замены", {"ExchangeProc('R-1')"}},
        {kLink, "Введите код существующей карты", {"LinkCardProc('R-1')"}},
    };
    // Each row is copied because its list of calls is extended below, which the constant table
    // would not allow.
    for (auto row : cases) {
        // The host's answers are used in this order: NEW becomes the card of the transaction, and
        // R-1 the argument of the operation itself.
        host.Inputs = {"NEW", "R-1"};
        host.Calls.clear();
        ASSERT_EQ(driver.Authorize(row.Operation, 0), 0) << driver.Description();
        EXPECT_THAT(host.Calls, ElementsAre("ShowInputDialog 3 'Введите код новой карты' ''",
                                            "ShowInputDialog 3 '" + std::string(row.Second) + "' ''"));
        row.Calls.insert(row.Calls.end(), receipt.begin(), receipt.end());
        EXPECT_EQ(Calls(), Transaction("NEW", row.Calls));
        EXPECT_THAT(driver.Slip(), ElementsAreArray(kReceipt));

        library.Results = {{"ExchangeProc", -1}, {"LinkCardProc", -1}};
        host.Inputs = {"NEW", "R-1"};
        driver.Operator.Expect("Ошибка АС (-1)").Press("ОК");
        EXPECT_EQ(driver.Authorize(row.Operation, 0), -10000);
        // The opening, the refused call, the closing and GetErrorMessage make four; no receipt is
        // read.
        EXPECT_EQ(Calls().size(), 4u);
        // Otherwise the next row's first operation, which has to succeed, would be refused as
        // well.
        library.Results.clear();
    }
}

TEST_F(VVP, WaitWindowTellsWhatIsDone) {
    const std::pair<int, const char*> cases[] = {
        {kGiftCard, "Производится активизация карты с суммой. Подождите..."},
        {kDeposit, "Производится пополнение карты. Подождите..."},
        {kBalance, "Производится запрос баланса. Подождите..."},
        {kEntry, "Производится ввод бонусной карты. Подождите..."},
        {kBonusPayment, "Производится оплата бонусами. Подождите..."},
        {kAccrual, "Производится начисление бонусов. Подождите..."},
    };
    for (const auto& [operation, message] : cases) {
        driver.Operator.ExpectProgress(message);
        // The same properties serve all six operations, and those that an operation does not use
        // do it no harm.
        EXPECT_EQ(driver.Authorize(operation, 1, {{"Account", "1"}, {"BonusCard", "1"}, {"WaresData", kWares}}), 0)
            << operation;
        // Checked within the loop, so that a text that did not appear is reported with its own
        // operation and not with a later one.
        driver.Operator.Verify();
    }
}

// The library is loaded as soon as the device has its folder; one that cannot start is tried again at each use,
// and never costs the host its device.
TEST_F(VVP, LibraryThatFailsToStart) {
    EXPECT_TRUE(library.Loaded());
    // Released, it is cleaned first; a failure then reaches only the log.
    library.Results = {{"BPOSInit", -21}, {"BPOSClean", -22}};
    // Reopening releases the loaded library, where BPOSClean fails, and then loads it again, where
    // BPOSInit fails. Neither error reaches the host, and the device and its protocol remain.
    driver.Reopen();
    EXPECT_THAT(driver.Log(), HasSubstr("ERR_WRONG_XML (-22)"));
    EXPECT_EQ(driver.GetInt("DeviceCount"), 1);
    EXPECT_EQ(driver.GetInt("Protocol"), kVVP);
    EXPECT_THAT(driver.Log(), HasSubstr("Error loading cbposlib1.dll: BPOSInit -21"));
    EXPECT_FALSE(library.Loaded());

    // Now that an operation needs the library, the same failure to start is shown to the operator
    // and ends the operation.
    driver.Operator.Expect("ERR_NO_CONFIG_FILE (-21)").Press("ОК");
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "1"}}), -10000);
    EXPECT_FALSE(library.Loaded());
    library.Results.erase("BPOSInit");
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "1"}}), 0);
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "1"}}), 0);
    // BPOSInit stands here three times: at the reopening, at the refused balance and at the first
    // one that succeeds. The last balance adds none, because a library that has started stays
    // loaded.
    EXPECT_THAT(library.CallsOf("BPOS"), ElementsAre("BPOSClean()", "BPOSInit()", "BPOSInit()", "BPOSInit()"));
}

TEST_F(VVP, LibraryIsLoadedWholeOrNotAtAll) {
    Remake(CbposLibrary::Incomplete);
    // Changing the variant released the whole library, which leaves calls of its own; what follows
    // must show none from the incomplete one.
    library.Calls.clear();
    EXPECT_EQ(driver.Authorize(kBalance, 0, {{"BonusCard", "1"}}), -2001);
    EXPECT_THAT(driver.Description(),
                StartsWith("Ошибка работы с внешней библиотекой (не удалось загрузить библиотеку по работе с бонусной "
                           "программой Все в плюс:"));
    EXPECT_THAT(library.Calls, IsEmpty());
    EXPECT_FALSE(library.Loaded());
}

// The answer as the driver reads it, whatever the library wrote.
TEST(VVPAnswer, Reading) {
    const auto read = [](const std::string& answer, size_t positions = 3) {
        return ReadVVPAnswer(ParseXml(answer).FirstChild(), positions);
    };
    const TVVPAnswer full = read(kAnswer);
    // The spends 1000, 200 and 1 add up to 1201, while the DISCOUNT spends 150 and 50 go into the
    // list by position. The earned points are 25 + 10 + 1 = 36. The fourth account of the last
    // position, with 999, is left out of both.
    EXPECT_EQ(full.Spent, 1201);
    EXPECT_EQ(full.Earned, 36);
    EXPECT_EQ(full.BonusAsDiscount, "150,0,50");

    // The list is as long as orderLen says, but no longer than the bill: 2147483647 with three
    // positions gives "7,0,0". Zero or a negative length gives no list, even where the answer
    // holds a position with a discount.
    const std::pair<std::string, std::string> discounts[] = {
        {"<bill orderLen='0'><goodList><good><a accountType='DISCOUNT' spend='1' earned='1'/></good></goodList></bill>",
         ""},
        {"<bill orderLen='-5'/>", ""},
        // Positions that the answer lacks count with no discount, up to those of the bill.
        {"<bill orderLen='2'/>", "0,0"},
        {"<bill orderLen='2147483647'><goodList><good><a accountType='DISCOUNT' spend='7' earned='0'/></good>"
         "</goodList></bill>",
         "7,0,0"},
    };
    for (const auto& [answer, discount] : discounts) EXPECT_EQ(read(answer).BonusAsDiscount, discount) << answer;

    // A missing or non-numeric orderLen, or an account without its spend or earned, makes the
    // reading throw, so a defective answer is not taken as zero points.
    for (const char* broken : {"<bill/>", "<bill orderLen='x'/>",
                               "<bill orderLen='1'><goodList><good><a spend='1'/></good></goodList></bill>",
                               "<bill orderLen='1'><goodList><good><a earned='1'/></good></goodList></bill>"}) {
        EXPECT_THROW(read(broken), std::runtime_error) << broken;
    }
}
