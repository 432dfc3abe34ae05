#include "common/KmxFileUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Paths.h"
#include "tests/standins/CentreClient.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/Desktop.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kPenzaCard = 10;

class Centre : public OutsideSystem, public CentreClient {
public:
    explicit Centre(Driver& driver) : CentreClient(driver.PathAC(), "mm.exe"), driver_(driver) {}

    void Arrange(Behaviour behaviour) override {
        if (behaviour == Behaviour::IsAbsent) return Remove();
        Install();
        std::string answer = "0000\r\nЧЕК\r\n";
        if (behaviour == Behaviour::Refuses) answer = "0010\r\n";
        if (behaviour == Behaviour::CutsAnswerShort) answer = "";
        if (behaviour == Behaviour::AnswersGarbage) answer = std::string(300, '\xFE');
        Script("sleep 300\ncopy answer mm.res\n", {{"answer", answer}});
    }

    int Pay() override { return driver_.Authorize(0, 99.9); }
    int MoneyRequests() const override { return Runs().size(); }
    void RemoveLeftovers() override { DeleteFileA((driver_.PathAC() + "mm.res").c_str()); }

    void CheckApproved() override {
        const std::string folder = driver_.PathAC();
        EXPECT_EQ(LastStart(), "Q9990\n7\n" + folder.substr(0, folder.size() - 1) + "\n");
        ExpectDone("0000");
        EXPECT_EQ(FileContent(driver_.PathDB() + "mm.res"), "0000\r\nЧЕК\r\n");
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Неверный номер карты или срок действия истек (0010)");
        ExpectDone("0010");
    }

private:
    void ExpectDone(const std::string& code) {
        EXPECT_EQ(driver_.GetText("ResponseCode"), code);
        EXPECT_EQ(driver_.GetText("CardType"), "PE");
        EXPECT_EQ(driver_.GetText("TextStr"), "");
        EXPECT_FALSE(FileExists(driver_.PathAC() + "mm.res"));
        EXPECT_EQ(driver_.GetText("TransDate"), DateToStr(Now()));
    }

    Driver& driver_;
};

const ProtocolData kData{
    .Protocol = kPenzaCard,
    .Connect = [](Driver& driver) { return std::make_unique<Centre>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10003},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -10000},
              {Behaviour::AnswersGarbage, -10000}},
};

class PenzaCard : public Test {
protected:
    PenzaCard() { centre.Install(); }

    void Answer(const std::string& answer) { centre.Script("copy answer mm.res\n", {{"answer", answer}}); }

    Driver driver{kPenzaCard};
    CentreClient centre{driver.PathAC(), "mm.exe"};
};

}  // namespace

JOIN_FAILURE_TABLE(PenzaCard, kData);
JOIN_CALLS_DURING_WAITS(PenzaCard, kData);

TEST_F(PenzaCard, CommandLinesAndCodes) {
    const std::tuple<int, const char*, int, const char*> cases[] = {
        {1, "0000", 0, "R9990"},          {2, "0110", -10008, "R9990"},      {3, "0005", -10000, "Q9990"},
        {0, " 12 \r\n", -10000, "Q9990"}, {0, "01500\r\n", -10000, "Q9990"},
    };
    for (const auto& [operation, answer, code, command] : cases) {
        SCOPED_TRACE(answer);
        Answer(answer);
        if (code <= -10000) driver.Operator.Expect("").Press("OK");
        EXPECT_EQ(driver.Authorize(operation, 99.9), code);
        EXPECT_EQ(centre.Runs().back(), command);
        EXPECT_EQ(driver.GetText("TextStr"), "");
        EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
        EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));
    }
    EXPECT_EQ(driver.GetText("ResponseCode"), "0150");
}

TEST_F(PenzaCard, ProgramThatEndsWithoutAnAnswer) {
    centre.Script("sleep 1500\n");
    EXPECT_EQ(driver.Authorize(0, 1), -2001);
    EXPECT_EQ(driver.Description(), "Ошибка работы с внешней библиотекой");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
}

// An answer that lies there before a start came late; it is filed apart, once, and outlives the archive's clearing.
TEST_F(PenzaCard, AnswerLeftInTheFolderIsFiledAsLateOnce) {
    WriteStrToFile(driver.PathAC() + "mm.res", "0000");
    WriteStrToFile(driver.PathDB() + "mm.res", "old");
    driver.Set("OperationType", 0);
    driver.Set("Sum", 1);
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -2002);
    const std::vector<std::string> late = FindFiles(driver.PathDB() + "late-*");
    ASSERT_THAT(late, ElementsAre(EndsWith("-mm.res")));
    EXPECT_EQ(FileContent(driver.PathDB() + late[0]), "0000");
    EXPECT_FALSE(FileExists(driver.PathAC() + "mm.res"));
    EXPECT_TRUE(FileExists(driver.PathDB() + "mm.res"));

    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_FALSE(FileExists(driver.PathDB() + "mm.res"));
    EXPECT_EQ(FindFiles(driver.PathDB() + "late-*"), late);
}

// Once the program has ended, an answer that a scanner holds open still counts; one held without sharing is read when
// it is let go.
TEST_F(PenzaCard, AnAnswerHeldOpenCountsOnceTheProgramHasEnded) {
    for (const char* share : {"read", "none"}) {
        SCOPED_TRACE(share);
        centre.Script(std::string("copy answer mm.res\nleave mm.res 2500 ") + share + '\n', {{"answer", "0000\r\n"}});
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        EXPECT_EQ(FileContent(driver.PathDB() + "mm.res"), "0000\r\n");
        for (int i = 0; i < 200 && !FileExists(driver.PathAC() + "released"); ++i) Sleep(50);
        DeleteFileA((driver.PathAC() + "released").c_str());
    }
}

// A program that answers and goes on running is the only one until it ends.
TEST_F(PenzaCard, AProgramStillRunningStopsTheNextOperation) {
    centre.Script("copy answer mm.res\nwait\n", {{"answer", "0000\r\n"}});
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_EQ(driver.Authorize(0, 1), -2002);
    EXPECT_THAT(driver.Description(), EndsWith("(программа mm.exe, запущенная предыдущей операцией, ещё работает)"));
    centre.Stop();
    Answer("0000\r\n");
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_THAT(centre.Runs(), SizeIs(2));
}

TEST_F(PenzaCard, AWaitThatCannotBeShownStartsNoProgram) {
    Answer("0000\r\n");
    RunWhereNoWindowCanBeMade([&] { EXPECT_EQ(driver.Authorize(0, 1), -199); });
    EXPECT_THAT(centre.Runs(), IsEmpty());
}

TEST_F(PenzaCard, HasNoFormAndNoSettings) {
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), -12);
    EXPECT_EQ(driver.ProtocolSettings().Count(), 0);
}

TEST_F(PenzaCard, JournalByOperationAndTotalsWithoutTerminal) {
    driver.Set({{"RepTerminalID", "T1"},
                {"RepTransDate", "05.03.2024"},
                {"RepTransTime", "9:05:01"},
                {"RepSlipNumber", 12},
                {"RepCardNumber", "****1234"},
                {"RepAuthCode", "A1"},
                {"CharLineLength", 26}});
    const auto record = [](int operation, double sum, const char* code) {
        return Driver::Properties{{"RepOperationType", operation}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    EXPECT_EQ(driver.Report(1, {record(3, 7.5, "0000")}), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre("    Журнал карт. опер.    ", "       Терминал: T1       ", "--------------------------",
                            "05.03.2024 09:05:01 №00012", "ОТМЕНА ВОЗВРАТА   7.50 руб", "Карта:            ****1234",
                            "Код ответа:           0000", "Код авт.:               A1", "--------------------------"));

    EXPECT_EQ(driver.Report(2, {record(0, 100, "0000"), record(2, 30, "0000"), record(0, 5, "0010")}), 0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Итоги карт. опер.     \r\n"
              "--------------------------\r\n"
              "ОПЛАТ:                 001\r\n"
              "                100.00 руб\r\n"
              "ВОЗВРАТОВ:             000\r\n"
              "                  0.00 руб\r\n"
              "ОТМЕН ОПЛАТ:           001\r\n"
              "                 30.00 руб\r\n"
              "ОТМЕН ВОЗВРАТОВ:       000\r\n"
              "                  0.00 руб\r\n"
              "ИТОГО:                 002\r\n"
              "                 70.00 руб\r\n");
    EXPECT_EQ(driver.Report(0), 0);
}
