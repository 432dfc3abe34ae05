#include <utility>

#include "common/KmxFileUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/Desktop.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using namespace std::string_literals;

namespace {

using Fields = std::map<int, std::string>;

// A record of blanks with texts at positions counted from 1.
std::string Record(const Fields& fields) {
    std::string record = std::string(198, ' ') + "\r\n";
    for (const auto& [position, text] : fields) record.replace(position - 1, text.size(), text);
    return record;
}

std::string Request(Fields fields) {
    fields.insert({{124, "001"}, {127, "p"}, {156, "1"}});
    std::string record = Record(fields);
    int check = 0;
    for (int i = 0; i < 197; ++i) check ^= (i % 7) | record[i];
    record[197] = static_cast<char>(0x30 + (check & 0x0F));
    return record;
}

std::string Answer(Fields fields = {}) {
    fields.insert({{1, "A0042"},
                   {7, kTestCard},
                   {26, "2708"},
                   {30, kTestTrack},
                   {82, "050324140509"},
                   {95, "17"},
                   {97, "A1B2C3"},
                   {122, "VI"},
                   {128, "T0000001"},
                   {140, "M123"},
                   {155, "0"},
                   {179, kTestPINBlock}});
    return Record(fields);
}

// "Отказ" in code page 866.
std::string Refusal(const char* code) {
    return Answer({{1, "D0042"}, {106, "\x8E\xE2\xAA\xA0\xA7"}, {155, code}});
}

const std::string kKey = "0042,A1B2C3   ,050324,140509";

// What the client copies from the request into its answer, besides the track: the amount, the transaction type and
// the terminal number.
const std::vector<std::pair<size_t, size_t>> kEchoed = {{70, 12}, {94, 1}, {124, 3}};

class Bank : public OutsideSystem, public FolderClient {
public:
    explicit Bank(Driver& driver) : FolderClient(driver.PathAC(), "$int__i$.001", "$int__o$.001"), driver_(driver) {
        driver.Set({{"EnablePINIdentif", false}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
        EchoFields(kEchoed);
    }

    void Arrange(Behaviour behaviour) override {
        // A short answer is one that is still being written.
        const bool answers = behaviour == Behaviour::Approves || behaviour == Behaviour::Refuses;
        driver_.Set("ResponseTimeout", answers ? 30 : 3);
        switch (behaviour) {
            case Behaviour::Approves: return Answer(::Answer());
            case Behaviour::Refuses: return Answer(Refusal("6"));
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return StaySilent();
            case Behaviour::CutsAnswerShort: return Answer(::Answer().substr(0, 199));
            case Behaviour::AnswersGarbage: return Answer(std::string(300, '\xFE'));
            case Behaviour::AnswersLate:
                // Its record names the operation by its type and amount alone.
                lateSum_ = 100;
                return AnswerLate(Refusal("6"));
        }
    }

    int Pay() override { return driver_.Sale(std::exchange(lateSum_, 123.45), kTestTrack); }
    int MoneyRequests() const override { return Requests().size(); }
    std::string Received() const override { return Joined(Requests()); }
    bool CopiesNothing() override {
        Echo({});
        return true;
    }
    void RemoveLeftovers() override { FolderClient::RemoveLeftovers(); }

    void CheckApproved() override {
        EXPECT_THAT(Requests(), ElementsAre(Request({{6, "R"}, {30, kTestTrack}, {70, "12345"}, {94, "0"}})));
        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "A1B2C3"},  {"ReferenceNumber", kKey},   {"CardNumber", "************5678"},
            {"CardType", "VI"},      {"TransDate", "05.03.2024"}, {"TransTime", "14:05:09"},
            {"MsgNumber", "42"},     {"TransID", "17"},           {"TerminalID", "T0000001"},
            {"MerchNumber", "M123"}, {"ResponseCode", "0"},       {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  " ID терм.: T0000001 \r\n"
                  "Номер раб. места: 1 \r\n"
                  "\r\n"
                  "05.03.24 14:05:09   \r\n"
                  "              №00001\r\n"
                  "Ввод карты ридером\r\n"
                  "************5678  VI\r\n"
                  "\r\n"
                  "ОПЛАТА    123.45 руб\r\n"
                  "\r\n"
                  "Код автор.:   A1B2C3\r\n"
                  "\r\n"
                  "ПОДПИСЬ КЛИЕНТА\r\n"
                  "  __________________\r\n"
                  "      Спасибо       \r\n");

        EXPECT_THAT(FindFiles(driver_.PathAC() + "*"), IsEmpty());
        EXPECT_EQ(FileContent(driver_.PathDB() + "$int__o$.001"), ::Answer({{7, "************5678"},
                                                                            {26, "****"},
                                                                            {30, std::string(37, '*')},
                                                                            {70, "12345"},
                                                                            {94, "0"},
                                                                            {124, "001"},
                                                                            {179, std::string(16, '*')}}));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Запрос отклонен банком (6) Отказ");
        EXPECT_THAT(driver_.GetText("TextStr"),
                    EndsWith("ОПЛАТА    123.45 руб\r\n\r\nОТКАЗАНО\r\n\r\nКОД ОТВЕТА         6\r\n"));
    }

private:
    Driver& driver_;
    double lateSum_ = 123.45;
};

const ProtocolData kABG{
    .Protocol = 0,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10006},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 3},
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 3},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2004, .Seconds = 3},
              // Garbage where the type, the amount and the terminal stand names another operation, and tells nothing of
              // this one.
              {.Does = Behaviour::AnswersGarbage, .Code = -2004, .Seconds = 3},
              {.Does = Behaviour::AnswersLate, .Code = -2004, .Seconds = 3}},
    .ChangedSettings = {{"GenerateFinReport", "0"},
                        {"ShowErrorPrompt", "-1"},
                        {"CancelTrans", "1"},
                        {"CodePage", "0"},
                        {"AlwaysHideCard", "0"},
                        {"PINPadProps",
                         "PortNumber=2\2PortSpeed=1200\2MasterKey=3\2WorkKey=0A\2IdleMessage=i\2WelcomeMessage1=a\2"
                         "WelcomeMessage2=b\2WelcomeMessage3=c\2BINS=4*|1||\0035*|2||\3\2"}},
    .FormCaption = "Параметры АС \"ABG-совместимые\"",
    // A refund for which the host read no card goes out with none, and the bank refuses it.
    .WithoutCard = {{.Type = 1, .Code = -10006, .Answer = Behaviour::Refuses}},
};

class ABG : public Test {
protected:
    Driver::Properties Journal(const char* responseCode, int transType = 0) {
        return {{"RepResponseCode", responseCode}, {"RepCardNumber", "************5678"},
                {"RepCardExpDate", "01.08.2027"},  {"RepSum", 19.99},
                {"RepAuthCode", "A1B2C3D"},        {"RepMsgNumber", 42},
                {"RepTransDate", "05.03.2024"},    {"RepTransTime", "9:05:09"},
                {"RepTransType", transType}};
    }

    Driver driver{0};
    Bank bank{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(ABG, kABG);
JOIN_CALLS_DURING_WAITS(ABG, kABG);

TEST_F(ABG, RefundsAndCancellations) {
    const struct {
        int Operation;
        const char *CancelTrans, *TransType, *Title;
    } cases[] = {{1, "0", "4", "ВОЗВРАТ "},
                 {2, "0", "9", "ОТМЕНА ОПЛАТЫ"},
                 {3, "0", "9", "ОТМЕНА ВОЗВРАТА"},
                 {2, "1", "A", "ОТМЕНА ОПЛАТЫ"},
                 {3, "1", "B", "ОТМЕНА ВОЗВРАТА"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.TransType);
        const bool cancellation = row.Operation > 1;
        driver.SetProtocolSettings({{"CancelTrans", row.CancelTrans}});
        bank.Answer(Answer());
        ASSERT_EQ(
            driver.Authorize(row.Operation, 9999999999.99, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", kKey}}), 0);

        Fields sent{{6, "R"}, {30, kTestTrack}, {70, "999999999999"}, {94, row.TransType}};
        if (cancellation) sent.insert({{2, "0042"}, {82, "050324140509"}, {97, "A1B2C3"}});
        EXPECT_EQ(bank.Requests().back(), Request(sent));
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), cancellation);
        EXPECT_EQ(driver.GetText("ReferenceNumber"), cancellation ? "" : kKey);
        EXPECT_THAT(driver.Slip(), Contains(StartsWith(row.Title)));
    }
}

// A track that cannot be read leaves the cancellation prepared, and the card swiped again goes with the reference that
// was written for this operation.
TEST_F(ABG, ASecondSwipeGoesWithTheReferenceWrittenForTheOperation) {
    bank.Answer(Answer());
    driver.Set({{"OperationType", 2}, {"Sum", 9999999999.99}});
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    driver.Set({{"ReferenceNumber", kKey}, {"DataTrack2", kTestCard + "=27x8"}});
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -199);
    driver.Set("DataTrack2", kTestTrack);
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_EQ(bank.Requests().back(), Request({{2, "0042"},
                                               {6, "R"},
                                               {30, kTestTrack},
                                               {70, "999999999999"},
                                               {82, "050324140509"},
                                               {94, "9"},
                                               {97, "A1B2C3"}}));
}

TEST_F(ABG, ACancellationOfUnknownKindNeverGoesOut) {
    driver.SetProtocolSettings({{"CancelTrans", "2"}});
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    driver.Set("OperationType", 2);
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1032);
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
}

TEST_F(ABG, TypedCardOnTheDevicesOwnTerminal) {
    driver.Set({{"EnableKeyboardCardEntry", true}, {"OverrideTerminalNumber", true}, {"IntTerminalNumber", "7"}});
    driver.SetProtocolSettings({{"AlwaysHideCard", "0"}});
    FolderClient seventh(driver.PathAC(), "$int__i$.007", "$int__o$.007");
    seventh.EchoFields(kEchoed);
    seventh.Answer(Answer({{1, "Axxxx"}, {7, "0000"}, {82, "310224999999"}}));
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Ввод карты вручную");

    const std::string before = DateToStr(Now());
    ASSERT_EQ(driver.Authorize(0, 10, {{"CardNumber", kTestCard}, {"CardExpDate", "01.12.2027"}}), 0);
    EXPECT_THAT(seventh.Requests(),
                ElementsAre(Request({{6, "K"}, {7, kTestCard}, {26, "2712"}, {70, "1000"}, {94, "0"}, {124, "007"}})));
    EXPECT_TRUE(driver.GetBool("NeedKeyboardEntryDataTracks"));
    EXPECT_EQ(driver.GetText("CardNumber"), kTestCard);
    EXPECT_THAT(driver.Slip(), IsSupersetOf({"Клавиат. ввод карты", "************5678  VI"}));
    EXPECT_EQ(driver.GetInt("MsgNumber"), 0);
    EXPECT_THAT(driver.GetText("TransDate"), AnyOf(before, DateToStr(Now())));
}

TEST_F(ABG, AnswersOtherThanApproved) {
    bank.Answer(Refusal("0"));
    EXPECT_EQ(bank.Pay(), 0);

    driver.SetProtocolSettings({{"CodePage", "0"}});
    bank.Answer(Answer({{1, "D"}, {106, "Нет линии"}, {155, "4"}}));
    driver.Operator.Expect("Не удалось дозвониться (4) Нет линии").Press("ОК");
    EXPECT_EQ(bank.Pay(), -10004);
    EXPECT_THAT(driver.Slip(), IsEmpty());

    driver.SetProtocolSettings({{"ShowErrorPrompt", "-1"}});
    for (const auto& [button, code] : {std::pair{"Нет", -10008}, {"Да", 0}}) {
        bank.Answer(Refusal("8"));
        driver.Operator.Expect("Оплата прошла?").Press(button);
        EXPECT_EQ(bank.Pay(), code);
    }

    // Garbage at the status and the code, and nothing of the request repeated: this sale's answer, and no approval.
    bank.Echo({});
    bank.Answer(Record({{1, "\xFE"}, {155, "\xFE"}}));
    driver.Operator.Expect("Ошибка АС").Press("ОК");
    EXPECT_EQ(bank.Pay(), -10000);
}

TEST_F(ABG, AnAnswerThatToldNothingApartIsKeptByTheNextPreparation) {
    const auto keptAnswers = [&] {
        auto names = FindFiles(driver.PathDB() + "$int__o$.001*");
        std::erase(names, "$int__o$.001");
        return names;
    };
    // A client that copies nothing: its answer could have been an earlier sale's, taken for this one's.
    bank.Echo({});
    bank.Answer(Answer());
    ASSERT_EQ(bank.Pay(), 0);
    bank.EchoFields(kEchoed);
    bank.Answer(Answer());
    ASSERT_EQ(bank.Pay(), 0);
    const auto kept = keptAnswers();
    ASSERT_THAT(kept, SizeIs(1)) << "The answer that told nothing apart was deleted";
    EXPECT_THAT(FileContent(driver.PathDB() + kept.front()), StartsWith("A0042"));

    // One that repeated the request's fields proves whose it was, and goes as before.
    bank.Answer(Answer());
    ASSERT_EQ(bank.Pay(), 0);
    EXPECT_THAT(keptAnswers(), SizeIs(1));
}

TEST_F(ABG, LeftoversBlockAndAnUntakenRequestIsWithdrawn) {
    for (const char* name : {"$int__i$.001", "$int__o$.001"}) {
        CreateEmptyFile(driver.PathAC() + name);
        EXPECT_EQ(bank.Pay(), -2002);
        EXPECT_EQ(driver.Report(0), -2002);
        bank.RemoveLeftovers();
    }

    driver.Set("ResponseTimeout", 1);
    EXPECT_EQ(bank.Pay(), -2003);
    EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Производится авторизация. Подождите..."));
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
    EXPECT_THAT(FileContent(driver.PathDB() + "$int__i$.001"), HasSubstr(std::string(37, '*') + "   12345 "));
}

TEST_F(ABG, AWaitThatCannotBeShownStopsTheSaleBeforeTheRequest) {
    RunWhereNoWindowCanBeMade([&] { EXPECT_EQ(bank.Pay(), -199); });
    EXPECT_EQ(driver.Description(), "Драйвер не смог открыть окно: Доступ запрещён");
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
    bank.Arrange(Behaviour::Approves);
    EXPECT_EQ(bank.Pay(), 0);
}

TEST_F(ABG, ALateApprovalOfAnEarlierSaleDoesNotApproveThisOne) {
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    driver.Set("DataTrack2", kTestTrack);
    WriteStrToFile(driver.PathAC() + "$int__o$.001", Answer());
    bank.StaySilent();
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2002);
    EXPECT_THAT(bank.Requests(), IsEmpty());
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), ElementsAre("$int__o$.001"));
}

TEST_F(ABG, AnArchiveThatCannotBeWrittenChangesNoResultAndLeavesTheAnswerWhereItLies) {
    ForceDirectories(driver.PathDB() + "$int__o$.001");
    bank.Answer(Answer());
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_EQ(driver.GetInt("SlipNumber"), 1);
    // The only record of the sale: the next preparation makes someone look at it.
    EXPECT_THAT(FileContent(driver.PathAC() + "$int__o$.001"), StartsWith("A0042"));
    EXPECT_EQ(bank.Pay(), -2002);
    RemoveDirectoryA((driver.PathDB() + "$int__o$.001").c_str());
    DeleteFileA((driver.PathAC() + "$int__o$.001").c_str());

    bank.Answer(Answer());
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_EQ(driver.GetInt("SlipNumber"), 2);
    EXPECT_EQ(driver.Report(0), 0);
    bank.Answer(Answer());
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_EQ(driver.GetInt("SlipNumber"), 1) << "The system report starts the slips' numbers again";
}

TEST_F(ABG, ALateAnswerBesideARequestThatNobodyTakesIsKeptAsLate) {
    driver.Set("ResponseTimeout", 2);
    bank.AnswerLate(Refusal("6"));
    EXPECT_EQ(driver.Sale(100, kTestTrack), -2004);
    // The client answers the first sale as the second one's request comes, and takes no more.
    EXPECT_EQ(driver.Sale(123.45, kTestTrack), -2003);
    const std::vector<std::string> late = FindFiles(driver.PathDB() + "$int__o$.001.late-*");
    ASSERT_THAT(late, SizeIs(1));
    EXPECT_THAT(FileContent(driver.PathDB() + late[0]), StartsWith("D0042"));
    EXPECT_FALSE(FileExists(driver.PathDB() + "$int__o$.001")) << "It is not the second sale's answer";

    bank.Answer(Answer());
    driver.Set("ResponseTimeout", 30);
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_THAT(FindFiles(driver.PathDB() + "*.late-*"), ElementsAre(late[0]));
}

TEST_F(ABG, ASaleKeepsItsDeviceFromAHostThatWouldReplaceItDuringTheWait) {
    const std::string devices = driver.GetText("DevicesSettings");
    // As a host's timer could, for the progress window dispatches its messages.
    driver.Operator.ExpectProgress().Do([&](const Dialog&) {
        EXPECT_EQ(driver.TrySet("DevicesSettings", "Count=3"), -10);
        bank.Answer(Answer());
    });
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
    EXPECT_EQ(driver.GetText("DevicesSettings"), devices);
}

TEST_F(ABG, AHostsTimerCanNeitherPrepareNorReportWhileASaleWaits) {
    std::vector<int> codes;
    driver.Operator.ExpectProgress().Do([&](const Dialog&) {
        for (const char* method : {"PrepareOnLineAuthorization", "BeginReport", "AddToReport", "EndReport",
                                   "ServiceMenu", "OnLineAuthorization"}) {
            codes.push_back(driver.Call(method));
        }
        bank.Answer(Answer());
    });
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_THAT(codes, Each(-10));
    EXPECT_THAT(driver.Slip(), Contains(HasSubstr("Код автор.:")));
    EXPECT_EQ(driver.GetInt("AuthState"), 0);
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_EQ(driver.Report(1), 0);
}

TEST_F(ABG, OnlyAnOperationThatCountsHasASlipNumber) {
    driver.SetProtocolSettings({{"CancelTrans", "1"}});
    // A refusal, and a reversal of the sale, advance no counter.
    const std::tuple<int, std::string, int, int> cases[] = {
        {0, Answer(), 0, 1}, {0, Refusal("6"), -10006, 0}, {2, Answer(), 0, 0}, {0, Answer(), 0, 2}};
    for (const auto& [operation, answer, code, number] : cases) {
        bank.Answer(answer);
        if (code) driver.Operator.Expect("Запрос отклонен банком").Press("ОК");
        EXPECT_EQ(driver.Authorize(operation, 1, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", kKey}}), code);
        EXPECT_EQ(driver.GetInt("SlipNumber"), number);
        EXPECT_THAT(driver.Slip(), Contains(HasSubstr("№")).Times(number ? 1 : 0)) << number;
    }
}

TEST_F(ABG, FinancialReportIsADbaseTableOfTheApprovedRecords) {
    CreateEmptyFile(driver.PathDB() + "R0000005.001");
    ASSERT_EQ(driver.Report(0, {Journal("0"), Journal("4"), Journal("0", 4)}), 0);
    EXPECT_THAT(FindFiles(driver.PathDB() + "*"), ElementsAre("R0000001.001"));

    const std::string table = FileContent(driver.PathAC() + "R0000001.001");
    ASSERT_EQ(table.size(), 321u + 2 * 68 + 1);
    EXPECT_EQ(table[0], 3);
    EXPECT_EQ(table.substr(4, 8), "\2\0\0\0\x41\1\x44\0"s);
    EXPECT_EQ(table.substr(64, 18), "CARD_NO\0\0\0\0C\0\0\0\0\x13\0"s);
    const std::string record = "   1************5678   202708011999        A1B2C3  4220240305090509";
    EXPECT_EQ(table.substr(320), "\r" + record + "0" + record + "4\x1A");
}

TEST_F(ABG, FinancialReportNamesAndFailures) {
    CreateEmptyFile(driver.PathAC() + "R0000009.001");
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(FindFiles(driver.PathDB() + "*"), ElementsAre("R0000010.001"));

    EXPECT_EQ(driver.Report(0, {Journal("0", 10)}), -2000) << "A number too wide for its field";
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -10);
    EXPECT_EQ(driver.Call("ResetState"), 0);

    EXPECT_EQ(driver.Call("BeginReport"), 0);
    CreateEmptyFile(driver.PathAC() + "R0000011.001");
    EXPECT_EQ(driver.Call("EndReport"), -2000) << "A report never replaces one that waits";
    EXPECT_THAT(FindFiles(driver.PathDB() + "*"), ElementsAre("R0000010.001"));

    CreateEmptyFile(driver.PathAC() + "Rxxxxxxx.001");
    EXPECT_EQ(driver.Report(0), -2000);
    driver.SetProtocolSettings({{"GenerateFinReport", "0"}});
    EXPECT_EQ(driver.Report(0, {Journal("0")}), 0);
}

TEST_F(ABG, AnAnswerWrittenInPlaceIsReadOnceItIsWhole) {
    const struct {
        size_t FirstPart;
        bool KeepsOpen;
        const char* Case;
    } cases[] = {{120, false, "short for a while"}, {200, true, "whole, but still open"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Case);
        bank.RemoveLeftovers();
        // The pause outlasts two of the driver's looks at the folder.
        bank.AnswerInPlace(Answer(), row.FirstPart, 2500, row.KeepsOpen);
        EXPECT_EQ(bank.Pay(), 0) << driver.Description();
        EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
    }
}

TEST_F(ABG, FinancialReportSeriesTakesNoOtherNames) {
    // Windows' wildcard also matches shorter names, and long names by their short forms.
    for (const char* name : {"Report-of-the-day.001", "R000009.001", "R0000005.001"}) {
        CreateEmptyFile(driver.PathDB() + name);
    }
    ASSERT_EQ(driver.Report(0), 0);
    EXPECT_THAT(FindFiles(driver.PathDB() + "*"),
                UnorderedElementsAre("Report-of-the-day.001", "R000009.001", "R0000001.001"));

    for (const char* name : {"Rabcdefghij.001", "R000099.001"}) CreateEmptyFile(driver.PathAC() + name);
    ASSERT_EQ(driver.Report(0), 0);
    EXPECT_TRUE(FileExists(driver.PathAC() + "R0000002.001"));
}
