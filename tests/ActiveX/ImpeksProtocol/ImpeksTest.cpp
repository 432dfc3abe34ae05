#include <optional>

#include "common/KmxFileUtils.h"
#include "tests/standins/PosLink.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kImpeks = 16;
const std::string kAmexTrack = "371234567890123=27081011918273600000";

void AnswerCardQuestion(Driver& driver, const char* answer = "Да") {
    driver.Operator.Expect("Номера совпадают?").Press(answer);
}

// A line of the day's totals file: the operation code, the amount in kopecks and the card type at their places.
std::string TotalsLine(const std::string& operation, const std::string& kopecks, const std::string& cardType) {
    std::string line(145, ' ');
    line.replace(17, 2, operation);
    line.replace(20, 13, "240305 101112");
    line.replace(75 + 18 - kopecks.size(), kopecks.size(), kopecks);
    line.replace(106, 2, cardType);
    return line + "\r\n";
}

// Made before the driver, which calls the object as it lets it go.
class Bank : public OutsideSystem {
public:
    Bank() { link_.emplace(); }

    void Join(Driver& driver) override {
        driver_ = &driver;
        driver.Set("CharLineLength", 32);
    }

    void Arrange(Behaviour behaviour) override {
        if (behaviour == Behaviour::IsAbsent) {
            link_.reset();
            return;
        }
        if (!link_) link_.emplace();
        link_->Completes = PosLink::Completion::Later;
        link_->Result = 0;
        link_->ResponseCode = "00";
        AnswerCardQuestion(*driver_);
        switch (behaviour) {
            case Behaviour::Refuses:
                link_->Result = 7;
                link_->ResponseCode = "05";
                link_->ResultMessage = "ОТКАЗ ЭМИТЕНТА";
                break;
            case Behaviour::StaysSilent:
                // The wait has no limit of its own: the cashier gives up.
                link_->Completes = PosLink::Completion::Never;
                driver_->Operator.ExpectProgress("Производится авторизация...").Press("Отмена");
                break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage:
                link_->Result = -12345;
                link_->ResponseCode = "\xFE\x01";
                link_->ResultMessage = std::string(300, '\xFE');
                break;
            default: link_->ResultMessage = "ОДОБРЕНО";
        }
        link_->Calls.clear();
    }

    int Pay() override { return driver_->Sale(1234.56, kTestTrack); }
    int MoneyRequests() const override { return requestsBefore_ + (link_ ? link_->Requests : 0); }
    // The object's calls, and the card number that the cashier was asked to compare.
    std::string Received() const override { return Joined(link_ ? link_->Calls : std::vector<std::string>{}) + Asked; }

    std::string Asked;

    void CheckApproved() override {
        EXPECT_THAT(link_->Calls, ElementsAre("new", "Advise", "Initialize()", "OpenDay()", "Finish()",
                                              "Purchase(';" + kTestTrack + "?', '123456', '810', 0)", "Finish()"));
        for (const auto& [name, value] : Driver::Settings{{"ResponseCode", "00"},
                                                          {"ReferenceNumber", "000123456789"},
                                                          {"AuthCode", "A1B2C3"},
                                                          {"CardType", "VE"},
                                                          {"TerminalID", "T0000001"},
                                                          {"SlipNumber", "1"},
                                                          {"AuthorizationType", "0"},
                                                          {"AuthState", "0"}}) {
            EXPECT_EQ(driver_->GetText(name), value) << name;
        }
        std::vector<std::string> slip = driver_->Slip();
        ASSERT_EQ(slip.size(), 17u);
        EXPECT_THAT(slip[3], MatchesRegex("..\\...\\... ..:..:..               "));
        slip.erase(slip.begin() + 3);
        EXPECT_THAT(slip,
                    ElementsAre("        ОАО \"ИМПЭКСБАНК\"        ", "       ID терм.: T0000001       ", "",
                                "Транзакция          000123456789", "Visa / Visa Electron",
                                "Карта №         ************5678", "", "ОПЛАТА               1234.56 руб", "",
                                "Код автор.:               A1B2C3", "", "СУММУ СОГЛАСЕН ОПЛАТИТЬ",
                                "PLEASE DEBIT MY ACCOUNT", "", "ПОДПИСЬ КЛИЕНТА", "              __________________"));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_->Description(), "ОТКАЗ ЭМИТЕНТА (7)");
        EXPECT_EQ(driver_->GetText("ResponseCode"), "05");
        EXPECT_THAT(driver_->Slip(), AllOf(Contains("ОТКАЗАНО"), Contains("КОД ОТВЕТА                    05")));
    }

private:
    Driver* driver_ = nullptr;
    std::optional<PosLink> link_;
    int requestsBefore_ = 0;
};

const ProtocolData kData{
    .Protocol = kImpeks,
    .ArrivesFirst = [] { return std::make_unique<Bank>(); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10006},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::StaysSilent, -5},
              {Behaviour::AnswersGarbage, -10000}},
    // A refund for which the host read no card asks about none and ends for want of a track, before any request.
    .WithoutCard =
        {{.Type = 1,
          .Code = -1007,
          .Arrange =
              [](Driver& driver, OutsideSystem& bank) {
                  driver.Operator.Expect("Номера совпадают?").ReadText(static_cast<Bank&>(bank).Asked).Press("Да");
              }}},
};

class Impexbank : public Test {
protected:
    Impexbank() { driver.Set("CharLineLength", 32); }

    int Sale(const std::string& track = kTestTrack, double sum = 10) {
        AnswerCardQuestion(driver);
        return driver.Sale(sum, track);
    }

    PosLink bank;
    Driver driver{kImpeks};
};

}  // namespace

JOIN_FAILURE_TABLE(Impexbank, kData);
JOIN_CALLS_DURING_WAITS(Impexbank, kData);

TEST_F(Impexbank, DayIsOpenedOnceBeforeTheFirstOperation) {
    EXPECT_EQ(Sale(), 0);
    EXPECT_EQ(Sale(), 0);
    EXPECT_EQ(std::ranges::count(bank.Calls, "OpenDay()"), 1);
    EXPECT_EQ(std::ranges::count(bank.Calls, "Initialize()"), 1);
    EXPECT_EQ(bank.Requests, 2);
}

TEST_F(Impexbank, FailedDayOpeningStartsNoPayment) {
    bank.DayOpenResult = 7;
    bank.ResultMessage = "НЕТ СВЯЗИ";
    driver.Operator.Expect("НЕТ СВЯЗИ").Press("ОК");
    EXPECT_EQ(driver.Sale(1, kTestTrack), -10006);
    EXPECT_EQ(bank.Requests, 0);
    EXPECT_THAT(driver.Slip(), Contains("ОТКАЗАНО"));
}

TEST_F(Impexbank, CardQuestionShowsTheWholeNumber) {
    driver.Operator.Expect("Номер карты: " + kTestCard + "\r\n\r\nСравните номер карты").Press("Нет");
    EXPECT_EQ(driver.Sale(1, kTestTrack), -5);
    EXPECT_EQ(bank.Requests, 0);
    AnswerCardQuestion(driver);
    EXPECT_EQ(driver.Sale(1, "4276380012345=2"), -1007);
    EXPECT_EQ(bank.Requests, 0);
}

TEST_F(Impexbank, AmericanExpressHasMethodsAndATerminalOfItsOwn) {
    EXPECT_EQ(Sale(kAmexTrack, 0.05), 0);
    EXPECT_EQ(bank.Calls.back(), "Finish()");
    EXPECT_THAT(bank.Calls, Contains("AmexPurchase(';" + kAmexTrack + "?', '05', '810', 0)"));
    EXPECT_EQ(driver.GetText("TerminalID"), "AX000001");

    AnswerCardQuestion(driver);
    EXPECT_EQ(driver.Authorize(1, 2, {{"DataTracks", ';' + kAmexTrack + '?'}}), 0);
    EXPECT_THAT(bank.Calls, Contains("AmexRefund(';" + kAmexTrack + "?', '200', '810', 0)"));
}

TEST_F(Impexbank, RefundAndCancellationOfTheLast) {
    AnswerCardQuestion(driver);
    EXPECT_EQ(driver.Authorize(1, 2, {{"DataTracks", ';' + kTestTrack + '?'}}), 0);
    EXPECT_THAT(bank.Calls, Contains("Refund(';" + kTestTrack + "?', '200', '810', 0)"));
    EXPECT_THAT(driver.Slip(), AllOf(Contains("ВОЗВРАТ                 2.00 руб"), Contains("ПОДПИСЬ КАССИРА")));

    // Neither question nor track: the object cancels its last transaction.
    bank.Calls.clear();
    driver.Set({{"OperationType", 2}, {"Sum", 2}});
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_THAT(bank.Calls, ElementsAre("VoidLast()", "Finish()"));
    EXPECT_THAT(driver.Slip(), AllOf(Contains("      ТРАНЗАКЦИЯ ОТМЕНЕНА       "), Not(Contains(HasSubstr("Карта")))));
}

TEST_F(Impexbank, ARefusalShowsItsOwnTextsAndNoneOfTheOperationBefore) {
    ASSERT_EQ(Sale(), 0);
    bank.Result = 5;
    bank.ResponseCode = "51";
    bank.ReferenceNumber = "";
    bank.ResultMessage = "МАЛО СРЕДСТВ";
    AnswerCardQuestion(driver);
    driver.Operator.Expect("МАЛО СРЕДСТВ").Press("ОК");
    EXPECT_EQ(driver.Sale(10, kTestTrack), -10000);
    EXPECT_EQ(driver.Description(), "МАЛО СРЕДСТВ (5)");
    EXPECT_EQ(driver.GetText("ResponseCode"), "51");
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "");
    EXPECT_THAT(driver.Slip(), Contains("КОД ОТВЕТА                    51"));

    // An operation that ends before any completion keeps nothing of the refusal.
    bank.Completes = PosLink::Completion::Never;
    AnswerCardQuestion(driver);
    driver.Operator.ExpectProgress("Производится авторизация...").Press("Отмена");
    EXPECT_EQ(driver.Sale(10, kTestTrack), -5);
    EXPECT_EQ(driver.GetText("ResponseCode"), "");
    EXPECT_EQ(driver.GetText("AuthCode"), "");
}

TEST_F(Impexbank, RepeatedCancellationIsRefusedThoughTheResultIsNought) {
    bank.ResponseCode = " 50";
    AnswerCardQuestion(driver);
    driver.Operator.Expect("Повторный запрос отмены").Press("ОК");
    EXPECT_EQ(driver.Sale(10, kTestTrack), -10033);
}

TEST_F(Impexbank, CompletionBeforeTheWindowIsTheOutcome) {
    bank.Completes = PosLink::Completion::InsideStart;
    EXPECT_EQ(Sale(), 0);
    EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
    bank.Result = 7;
    AnswerCardQuestion(driver);
    driver.Operator.Expect("").Press("ОК");
    EXPECT_EQ(driver.Sale(10, kTestTrack), -10006);
}

TEST_F(Impexbank, RequestThatDoesNotStart) {
    ASSERT_EQ(Sale(), 0);
    bank.StartAnswer = VARIANT_FALSE;
    EXPECT_EQ(Sale(), -15);
    bank.Calls.clear();
    EXPECT_EQ(driver.Report(0), -15);
    EXPECT_EQ(driver.Description().rfind("Метод вернул: 0", 0), 0u) << driver.Description();
}

TEST_F(Impexbank, DayCloseReportsByCardType) {
    bank.TotalsPath = TestFolder() + "totals.txt";
    bank.TotalsText = TotalsLine("00", "10050", "VE") + TotalsLine("00", "2000", "VE") + TotalsLine("04", "550", "MC") +
                      TotalsLine("01", "7000", "XX") + TotalsLine("41", "100", "VE");
    EXPECT_EQ(driver.Report(0), -10);
    EXPECT_EQ(driver.Description(), "Операционный день закрыт");
    ASSERT_EQ(Sale(), 0);
    driver.Set("CharLineLength", 30);
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "        ПО ВСЕМ КАРТАМ        \r\n"
              "                 ТРАНЗ.  СУММА\r\n"
              "ОПЛАТА            2     120,50\r\n"
              "ВОЗВРАТ           1       5,50\r\n"
              "ОПЛАТА С ЧАЕВЫМИ  1       1,00\r\n"
              "ИТОГО             5     116,00\r\n"
              "ПРЕАВТОРИЗАЦИЯ    1      70,00\r\n"
              "\r\n"
              "    Eurocard / Mastercard     \r\n"
              "                 ТРАНЗ.  СУММА\r\n"
              "ВОЗВРАТ           1       5,50\r\n"
              "ИТОГО             1      -5,50\r\n"
              "\r\n"
              "     Visa / Visa Electron     \r\n"
              "                 ТРАНЗ.  СУММА\r\n"
              "ОПЛАТА            2     120,50\r\n"
              "ОПЛАТА С ЧАЕВЫМИ  1       1,00\r\n"
              "ИТОГО             3     121,50\r\n"
              "\r\n"
              "    Неизвестный тип карты     \r\n"
              "                 ТРАНЗ.  СУММА\r\n"
              "ИТОГО             1       0,00\r\n"
              "ПРЕАВТОРИЗАЦИЯ    1      70,00\r\n"
              "\r\n");
    EXPECT_THAT(bank.Calls, Contains("CloseDay()"));
    EXPECT_FALSE(bank.DayOpen);
}

TEST_F(Impexbank, DayCloseThatFails) {
    ASSERT_EQ(Sale(), 0);
    bank.TotalsPath = TestFolder() + "totals.txt";
    const struct {
        std::string Text;
        short Result;
        int Code;
    } cases[] = {
        // No digit of the count is lost where the row is too narrow for it.
        {TotalsLine("00", "123456789012", "VE") + TotalsLine("99", "1", "VE"), 0, -6},
        {"", 7, -10006},
    };
    for (const auto& row : cases) {
        bank.DayOpen = true;
        bank.TotalsText = row.Text;
        bank.DayCloseResult = row.Result;
        bank.DayCloseMessage = "ДЕНЬ НЕ ЗАКРЫТ";
        if (row.Code <= -10000) driver.Operator.Expect("ДЕНЬ НЕ ЗАКРЫТ").Press("ОК");
        EXPECT_EQ(driver.Report(0), row.Code);
        EXPECT_EQ(driver.GetText("TextStr"), "");
    }
    EXPECT_EQ(driver.Description(), "ДЕНЬ НЕ ЗАКРЫТ (7)");
}

TEST_F(Impexbank, WideRowsGrowRatherThanLoseDigits) {
    ASSERT_EQ(Sale(), 0);
    bank.TotalsPath = TestFolder() + "totals.txt";
    std::string text;
    for (int i = 0; i < 3; ++i) text += TotalsLine("00", "333333333333", "DC");
    bank.TotalsText = text;
    driver.Set("CharLineLength", 20);
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(driver.Slip(), Contains("     3 9999999999,99"));
}

TEST_F(Impexbank, JournalAndTotalsGoByTransactionType) {
    driver.Set({{"RepTerminalID", "T1"}, {"CharLineLength", 26}});
    const auto record = [](int transType, double sum, const char* code) {
        return Driver::Properties{{"RepTransType", transType}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    EXPECT_EQ(driver.Report(2, {record(0, 10, " 00 "), record(0, 5, ""), record(4, 3, "0"), record(0, 7, "07"),
                                record(9, 7, "0")}),
              0);
    EXPECT_THAT(driver.Slip(), AllOf(Contains("ОПЛАТ:                 002"), Contains("                 15.00 руб"),
                                     Contains("ИТОГО:                 003"), Contains("                 12.00 руб")));
    EXPECT_EQ(driver.Report(1, {record(4, 7.5, "00")}), 0);
    EXPECT_THAT(driver.Slip(), Contains("ВОЗВРАТ           7.50 руб"));
    EXPECT_EQ(bank.Requests, 0);
}
