#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Registry.h"
#include "tests/standins/PilotLibrary.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using namespace std::string_literals;

namespace {

constexpr int kSberbank = 3;

// The operation code, the amount's four bytes, and zeros to the record's end.
std::string Record(char operation, const std::string& amount, size_t size = 140) {
    std::string record = operation + "\0\0\0"s + amount;
    record.resize(size);
    return record;
}

void ExpectFields(const Driver& driver, const Driver::Settings& fields) {
    for (const auto& [name, value] : fields) EXPECT_EQ(driver.GetText(name), value) << name;
}

class Bank : public OutsideSystem, PilotLibrary {
public:
    explicit Bank(Driver& driver) : PilotLibrary(driver.PathAC()), driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    void Arrange(Behaviour behaviour) override {
        if (behaviour != Behaviour::IsAbsent && !Loaded()) Install();
        const std::string garbage(60, '\xFE');
        switch (behaviour) {
            case Behaviour::Refuses:
                Answer = {.ResponseCode = "51", .Message = "МАЛО СРЕДСТВ", .Cheque = "ОТКАЗ", .ErrorCode = 51};
                break;
            case Behaviour::CutsAnswerShort: Answer = {"", "", 0, {}, "", "", 0, "", 0, 0, ""}; break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage:
                Answer = {garbage, garbage, -2, garbage, garbage, garbage, 0, garbage, -2, -2, garbage};
                break;
            default: Answer = {.CardNumber = kTestCard};
        }
    }

    int Pay() override { return driver_.Sale(1234.56, kTestTrack); }
    int MoneyRequests() const override { return Calls.size(); }
    std::string Received() const override {
        std::string all;
        for (const PilotCall& call : Calls) all += call.Export + ' ' + call.Track + ' ' + call.Record + '\n';
        return all;
    }

    void CheckApproved() override {
        EXPECT_THAT(Calls, ElementsAre(PilotCall{"_card_authorize10", kTestTrack, Record(1, "\x40\xE2\x01")}));
        ExpectFields(driver_, {{"ResponseCode", "00"},
                               {"AuthCode", "A1B2C3"},
                               {"TransDate", "31.12.2009"},
                               {"TransTime", "23:59:07"},
                               {"CardNumber", "0F1E2D3C4B5A6978"},
                               {"CardType", "VISA"},
                               {"MsgNumber", "77"},
                               {"SlipNumber", "77"},
                               {"BonusCard", "#5678" + Answer.CardID},
                               {"BonusProtocol", "39"},
                               {"AuthorizationType", "2"},
                               {"AuthState", "0"}});
        EXPECT_THAT(driver_.Slip(),
                    ElementsAre("      МАГАЗИН       ", "СБЕРБАНК", "ОДОБРЕНО", "      Спасибо       "));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "На счете не хватает средств (51): МАЛО СРЕДСТВ");
        EXPECT_EQ(driver_.Prompt(), "Уменьшите сумму операции");
        EXPECT_THAT(driver_.Slip(), ElementsAre("      МАГАЗИН       ", "ОТКАЗ", "      Спасибо       "));
    }

private:
    Driver& driver_;
};

const ProtocolData kData{
    .Protocol = kSberbank,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {.Does = Behaviour::Refuses, .Code = -10012, .Quiet = true},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -10000},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"TypeCardReader", "1"}, {"CutSymbol", "AM"}},
    .FormCaption = "Параметры АС \"Сбербанк России\"",
    // A refund for which the host read no card hands the bank's library no track.
    .WithoutCard = {{.Type = 1, .Code = 0, .Answer = Behaviour::Approves}},
};

class Sberbank : public Test {
protected:
    Sberbank() { bank.Install(); }

    int Sale(double sum = 10) { return driver.Sale(sum, kTestTrack); }

    Driver driver{kSberbank};
    PilotLibrary bank{driver.PathAC()};
};

}  // namespace

JOIN_FAILURE_TABLE(Sberbank, kData);

TEST_F(Sberbank, CancellationIsTheOppositeOperation) {
    for (const auto& [operation, code] : {std::pair{1, 3}, {2, 3}, {3, 1}}) {
        SCOPED_TRACE(operation);
        EXPECT_EQ(driver.Authorize(operation, 0.01, {{"DataTracks", ';' + kTestTrack + '?'}}), 0);
        EXPECT_EQ(bank.Calls.back(), (PilotCall{"_card_authorize10", kTestTrack, Record(code, "\x01")}));
        EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));
        EXPECT_TRUE(driver.GetBool("NeedReaderEntryDataTracks"));
    }
    EXPECT_EQ(driver.TrySet("OperationType", 4), -1020);
}

TEST_F(Sberbank, BanksReaderGetsNoTrack) {
    driver.SetProtocolSettings({{"TypeCardReader", "1"}});
    EXPECT_EQ(Sale(), 0);
    EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
    EXPECT_EQ(bank.Calls.at(0).Track, "");
}

TEST_F(Sberbank, AmountNeverWraps) {
    EXPECT_EQ(Sale(42949672.96), -1019);
    EXPECT_THAT(bank.Calls, IsEmpty());
    EXPECT_EQ(Sale(42949672.95), 0);
    EXPECT_EQ(bank.Calls.at(0).Record, Record(1, "\xFF\xFF\xFF\xFF"));
}

TEST_F(Sberbank, APaymentTakesNoTrackOfTheOperationBefore) {
    // A cancellation goes by the card that it cancels.
    const std::tuple<int, Driver::Properties, std::string> cases[] = {
        {0, {{"DataTracks", ';' + kTestTrack + '?'}}, kTestTrack}, {2, {}, kTestTrack}, {0, {}, ""}, {1, {}, ""},
        {1, {{"DataTrack2", "4276=2708"}}, "4276=2708"},
    };
    for (const auto& [operation, card, track] : cases) {
        EXPECT_EQ(driver.Authorize(operation, 1, card), 0);
        EXPECT_EQ(bank.Calls.back().Track, track) << operation;
    }
}

TEST_F(Sberbank, AFailureBeforeAnAnswerLeavesNoResponseCodeOfTheOperationBefore) {
    const std::pair<std::function<int()>, int> cases[] = {
        {[&] { return Sale(42949672.96); }, -1019},
        {[&] {
             driver.Set("PathAC", TestFolder() + "Missing");
             return driver.Report(0);
         },
         -1002},
    };
    for (const auto& [fail, code] : cases) {
        ASSERT_EQ(Sale(), 0);
        ASSERT_EQ(driver.GetText("ResponseCode"), "00");
        EXPECT_EQ(fail(), code);
        EXPECT_EQ(driver.GetText("ResponseCode"), "");
    }
}

TEST_F(Sberbank, AnswerFields) {
    const std::tuple<PilotAnswer, const char*, std::string> cases[] = {
        {{.CardType = 9}, "CardType", "SBERCARD"},
        {{.CardType = 10}, "CardType", "UNKNOWN"},
        {{.CardType = 0x101}, "CardType", "UNKNOWN"},
        {{.AuthCode = "1234567"}, "AuthCode", "1234567"},
        {{.CardNumber = "  427600******1234 ", .CardID = "ID"}, "BonusCard", "#1234ID"},
        {{.OwnCard = 0}, "BonusCard", ""},
        {{.Cheque = {}}, "TextStr", ""},
    };
    for (const auto& [answer, field, value] : cases) {
        bank.Answer = answer;
        EXPECT_EQ(Sale(), 0);
        ExpectFields(driver, {{field, value}});
    }

    for (const char* moment : {"", "31.02.2009 23:59:07", "31.12.2009 2x:59:07"}) {
        bank.Answer.Moment = moment;
        const std::string before = DateToStr(Now());
        EXPECT_EQ(Sale(), 0);
        EXPECT_THAT(driver.GetText("TransDate"), AnyOf(before, DateToStr(Now()))) << moment;
    }
}

TEST_F(Sberbank, OlderLibrary) {
    bank.Install(PilotLibrary::Old);
    for (const auto& [code, name] : {std::pair{0x104, "SB"}, {5, ""}, {1, "VI"}}) {
        bank.Answer.CardType = code;
        EXPECT_EQ(Sale(1.15), 0);
        ExpectFields(driver, {{"CardType", name}});
    }
    EXPECT_EQ(bank.Calls.back(), (PilotCall{"_card_authorize4", kTestTrack, Record(1, "\x73", 95)}));
    ExpectFields(driver, {{"CardNumber", "427600******1234"}, {"BonusCard", ""}, {"SlipNumber", "77"}});
}

TEST_F(Sberbank, BothCodesMustApprove) {
    const struct {
        int ErrorCode;
        const char* ResponseCode;
        int Result;
        bool Shown;
        const char* Description;
    } cases[] = {
        {0, " 0", 0, false, "Ошибок нет"},
        {0, "05", -10000, true, "Ошибка АС: ТЕКСТ"},
        {0, "000", -10000, true, "Ошибка АС: ТЕКСТ"},
        {2, "00", -10001, false, "Необходим запрос в банк (2): ТЕКСТ"},
        {2000, "00", -5, false, "Работа драйвера прервана пользователем (: ТЕКСТ)"},
        {4134, "00", -10000, false, "Ошибка АС (4134): ТЕКСТ"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Description);
        bank.Answer = {.ResponseCode = row.ResponseCode, .Message = "ТЕКСТ", .ErrorCode = row.ErrorCode};
        if (row.Shown) driver.Operator.Expect(row.Description).Press("OK");
        EXPECT_EQ(Sale(), row.Result);
        EXPECT_EQ(driver.Description(), row.Description);
        EXPECT_THAT(driver.Slip(), ElementsAre("СБЕРБАНК", "ОДОБРЕНО"));
        EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
    }
}

TEST_F(Sberbank, ChequeIsCutAtTheChosenSymbol) {
    driver.Set({{"SlipHeader", "H"}, {"SlipFooter", "F"}});
    driver.Operator.Expect("Сбербанк России").Press("...").Check("Символ разделения слипов:", "#1 (SOH) ").Press("OK");
    driver.Operator.Expect("Выберите символ").Pick("#1 / 01h (SOH)");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    // A settings text that does not name the symbol leaves it alone.
    driver.Set("DeviceSettings", StringReplaceAll(driver.GetText("DeviceSettings"), "CutSymbol=", "Other="));

    bank.Answer.Cheque = "ПЕРВЫЙ\1ВТОРОЙ";
    EXPECT_EQ(Sale(), 0);
    const std::string header = "         H          ", footer = "         F          ";
    EXPECT_THAT(driver.Slip(), ElementsAre(header, "ПЕРВЫЙ", footer, "\f", header, "ВТОРОЙ", footer));

    EXPECT_EQ(driver.Call("SaveDevicesSettings"), 0);
    TRegistry key;
    ASSERT_TRUE(key.OpenKeyReadOnly("Software\\Kelvor\\Remitra\\Device1\\SB_Protocol"));
    EXPECT_EQ(key.TryReadString("CutSymbol"), "\1");
}

TEST_F(Sberbank, ChequeIsFreed) {
    // A size that no block of the driver's own will have.
    constexpr size_t kSize = 70001;
    bank.Answer.Cheque = std::string(kSize - 1, 'x');
    EXPECT_EQ(Sale(), 0);
    EXPECT_NE(GlobalSize(bank.LastCheque), kSize);
}

TEST_F(Sberbank, LibraryIsLoadedWholeOrNotAtAll) {
    bank.Install(PilotLibrary::Incomplete);
    EXPECT_EQ(Sale(), -2001);
    EXPECT_THAT(driver.Description(), StartsWith("Ошибка работы с внешней библиотекой (не удалось загрузить "
                                                 "библиотеку по работе со Сбербанком:"));
    EXPECT_EQ(Sale(), -2001);
    EXPECT_EQ(driver.Report(0), -2001);
    EXPECT_THAT(bank.Calls, IsEmpty());
    EXPECT_FALSE(bank.Loaded());

    bank.Install();
    EXPECT_EQ(Sale(), 0);
    driver.Set("PathAC", TestFolder("Empty"));
    EXPECT_EQ(Sale(), 0);
    driver.Set("PathAC", TestFolder() + "Missing");
    EXPECT_EQ(Sale(), -1002);
    EXPECT_EQ(driver.Report(0), -1002);
    EXPECT_TRUE(bank.Loaded());
    driver.Set("Protocol", 0);
    EXPECT_FALSE(bank.Loaded());
}

TEST_F(Sberbank, DayClose) {
    driver.Set("SlipHeader", "МАГАЗИН");
    const std::tuple<const char*, int, const char*> cases[] = {{"00", 0, "0"}, {"05", -10006, "5"}, {"", -10000, ""}};
    for (const auto& [answer, result, responseCode] : cases) {
        bank.Answer = {.ResponseCode = answer, .Cheque = "СВЕРКА\r\nИТОГОВ"};
        EXPECT_EQ(driver.Report(0, {{}}), result);
        EXPECT_EQ(driver.GetText("ResponseCode"), responseCode);
        EXPECT_THAT(driver.Slip(), ElementsAre("СВЕРКА", "ИТОГОВ"));
    }
    EXPECT_THAT(bank.Calls, AllOf(SizeIs(3), Each(PilotCall{"_close_day", "", std::string(35, '\0')})));
}

TEST_F(Sberbank, JournalAndTotalsGoByTransactionType) {
    driver.Set({{"RepTerminalID", "T1"},
                {"RepTransDate", "05.03.2024"},
                {"RepTransTime", "9:05:01"},
                {"RepSlipNumber", 12},
                {"RepCardNumber", "****1234"},
                {"RepAuthCode", "A1"},
                {"RepOperationType", 2},
                {"CharLineLength", 26}});
    const auto record = [](int transType, double sum, const char* code) {
        return Driver::Properties{{"RepTransType", transType}, {"RepSum", sum}, {"RepResponseCode", code}};
    };

    EXPECT_EQ(driver.Report(1, {record(4, 7.5, "00"), record(9, 1, "51")}), 0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Журнал карт. опер.    \r\n"
              "       Терминал: T1       \r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "ВОЗВРАТ           7.50 руб\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:             00\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:             51\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n");

    EXPECT_EQ(driver.Report(2, {record(0, 100.1, "00"), record(0, 0.2, " 0 "), record(4, 30, "000"), record(0, 5, "05"),
                                record(0, 6, ""), record(9, 7, "00")}),
              0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Итоги карт. опер.     \r\n"
              "       Терминал: T1       \r\n"
              "--------------------------\r\n"
              "ОПЛАТ:                 002\r\n"
              "                100.30 руб\r\n"
              "ВОЗВРАТОВ:             001\r\n"
              "                 30.00 руб\r\n"
              "ИТОГО:                 003\r\n"
              "                 70.30 руб\r\n");
    EXPECT_THAT(bank.Calls, IsEmpty());
}

TEST(PilotStandIn, ApprovesWithoutAScript) {
    Driver driver(kSberbank);
    PilotLibrary(driver.PathAC()).Install();
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
}
