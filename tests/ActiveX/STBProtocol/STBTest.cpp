#include "ActiveX/STBProtocol/untSTBMessages.h"
#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Registry.h"
#include "tests/standins/CentreClient.h"
#include "tests/standins/ScriptedPad.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/Desktop.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using namespace verifone;

namespace {

constexpr int kRosbank = 4;

// In code page 866: "000 ОДОБРЕНО", "Возьмите чек", then the cheque: "ТЕРМ. T-0001", "VISA", the card,
// "КОД ПОДТВЕРЖДЕН. A1B2C3", "НТ= 42 КО".
const std::string kApproval =
    "000 \x8e\x84\x8e\x81\x90\x85\x8d\x8e\r\n"
    "\x82\xae\xa7\xec\xac\xa8\xe2\xa5 \xe7\xa5\xaa\r\n"
    "\x92\x85\x90\x8c. T-0001\r\n"
    "VISA\r\n" +
    kTestCard +
    "\r\n"
    "\x8a\x8e\x84 \x8f\x8e\x84\x92\x82\x85\x90\x86\x84\x85\x8d. A1B2C3\r\n"
    "\x8d\x92= 42 \x8a\x8e\r\n";
// "E12 КАРТА НЕ ОБСЛУЖИВАЕТСЯ", "Обратитесь в банк", "ОТКАЗ".
const std::string kRefusal =
    "E12 \x8a\x80\x90\x92\x80 \x8d\x85 \x8e\x81\x91\x8b\x93\x86\x88\x82\x80\x85\x92\x91\x9f\r\n"
    "\x8e\xa1\xe0\xa0\xe2\xa8\xe2\xa5\xe1\xec \xa2 \xa1\xa0\xad\xaa\r\n"
    "\x8e\x92\x8a\x80\x87\r\n";

// The program takes the request, keeping it for the test, and answers.
const std::string kTakesAndAnswers = "keep stbam.req request\ncopy answer stbam.res\n";

std::string Padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string SaleRequest(const std::string& operation, const std::string& numbers, const std::string& kopecks,
                        const std::string& card, const std::string& pinBlock = "") {
    return operation + numbers + "RUR" + std::string(18 - kopecks.size(), '0') + kopecks + Padded(card, 48) +
           Padded(pinBlock, 16) + "\r\n";
}

std::string Folder(const std::string& path) {
    return path.substr(0, path.size() - 1);
}

void Prepare(Driver& driver) {
    driver.Set({{"EnablePINIdentif", false},
                {"EnableKeyboardCardEntry", false},
                {"SlipHeader", "МАГАЗИН"},
                {"SlipFooter", "Спасибо"}});
}

class Bank : public OutsideSystem, public CentreClient {
public:
    explicit Bank(Driver& driver) : CentreClient(driver.PathAC(), "stbam.exe"), driver_(driver) { Prepare(driver); }

    void Arrange(Behaviour behaviour) override {
        if (behaviour == Behaviour::IsAbsent) return Remove();
        if (!FileExists(driver_.PathAC() + "stbam.exe")) Install();
        driver_.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 3 : 30);
        std::string answer = kApproval;
        if (behaviour == Behaviour::Refuses) answer = kRefusal;
        if (behaviour == Behaviour::CutsAnswerShort) answer = "";
        if (behaviour == Behaviour::AnswersGarbage) answer = std::string(300, '\xFE');
        Script(behaviour == Behaviour::StaysSilent ? "wait\n" : kTakesAndAnswers, {{"answer", answer}});
    }

    int Pay() override { return driver_.Sale(123.45, kTestTrack); }
    int MoneyRequests() const override { return Runs().size(); }
    // The sale's request, and then the refund's, which the program keeps under a name of its own.
    std::string Received() const override {
        std::string all;
        for (const char* kept : {"request", "refund"}) {
            if (FileExists(driver_.PathAC() + kept)) all += FileContent(driver_.PathAC() + kept);
        }
        return all;
    }
    void RefundTaken() { Script("keep stbam.req refund\ncopy answer stbam.res\n", {{"answer", kApproval}}); }
    void RemoveLeftovers() override {
        Stop();
        DeleteFileA((driver_.PathAC() + "stbam.req").c_str());
        DeleteFileA((driver_.PathAC() + "stbam.res").c_str());
    }

    void CheckApproved() override {
        EXPECT_EQ(LastStart(), "\n7\n" + Folder(driver_.PathAC()) + "\n");
        EXPECT_EQ(FileContent(driver_.PathAC() + "request"),
                  SaleRequest("00", "00010000", "12345", ';' + kTestTrack + '?'));
        const std::string today = FormatDateTime("yymmdd", Now());
        const std::pair<const char*, std::string> fields[] = {
            {"ResponseCode", "000"}, {"AuthCode", "A1B2C3"}, {"TerminalID", "T-0001"},
            {"CardType", "VISA"},    {"MsgNumber", "42"},    {"ReferenceNumber", "00010000" + today},
            {"AuthState", "0"},      {"SlipNumber", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_THAT(driver_.Slip(), ElementsAre("      МАГАЗИН       ", "ТЕРМ. T-0001", "VISA", kTestCard,
                                                "КОД ПОДТВЕРЖДЕН. A1B", "НТ= 42 КО", "      Спасибо       "));
        EXPECT_FALSE(FileExists(driver_.PathAC() + "stbam.res"));
        EXPECT_EQ(FileContent(driver_.PathDB() + "stbam.res"),
                  StringReplaceAll(kApproval, kTestCard, "************5678"));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "E12 КАРТА НЕ ОБСЛУЖИВАЕТСЯ (E12)");
        EXPECT_EQ(driver_.Prompt(), "Обратитесь в банк");
        EXPECT_THAT(driver_.Slip(), ElementsAre("      МАГАЗИН       ", "ОТКАЗ", "      Спасибо       "));
    }

private:
    Driver& driver_;
};

const ProtocolData kData{
    .Protocol = kRosbank,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10010},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::StaysSilent, -2003, 1, 3},
              {Behaviour::CutsAnswerShort, -10000},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"PINPadProps",
                         "PortNumber=2\2PortSpeed=1200\2MasterKey=3\2WorkKey=0A\2IdleMessage=I\2WelcomeMessage1=A\2"
                         "WelcomeMessage2=B\2WelcomeMessage3=C\2BINS=4*|1||\0035*|2||\3\2"}},
    .FormCaption = "PIN-пад VeriFone 1000 +/SE",
    // A refund for which the host read no card hands the bank's program none.
    .WithoutCard = {{.Type = 1,
                     .Code = 0,
                     .Arrange = [](Driver&, OutsideSystem& bank) { static_cast<Bank&>(bank).RefundTaken(); }}},
};

class Rosbank : public Test {
protected:
    Rosbank() {
        Prepare(driver);
        bank.Install();
        Answer(kApproval);
    }

    void Answer(const std::string& answer, const std::string& script = kTakesAndAnswers) {
        bank.Script(script, {{"answer", answer}});
    }
    std::string Request() const { return FileContent(driver.PathAC() + "request"); }
    std::string Archived(const char* name) const { return FileContent(driver.PathDB() + name); }

    Driver driver{kRosbank};
    CentreClient bank{driver.PathAC(), "stbam.exe"};
};

}  // namespace

JOIN_FAILURE_TABLE(Rosbank, kData);
JOIN_CALLS_DURING_WAITS(Rosbank, kData);

TEST_F(Rosbank, TypedCardAndRefund) {
    driver.Set("EnableKeyboardCardEntry", true);
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Ввод карты вручную");
    driver.Set({{"OperationType", 1}, {"Sum", 10.5}, {"ECRReceiptNumber", 123}});
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_TRUE(driver.GetBool("NeedKeyboardEntryDataTracks"));
    EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
    driver.Set({{"CardNumber", kTestCard}, {"CardExpDate", "31.12.2011"}});
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_EQ(Request(), SaleRequest("04", "00010123", "1050", 'M' + kTestCard + "=1112?"));
    EXPECT_EQ(driver.GetText("SlipNumber"), "123");
    EXPECT_THAT(driver.GetText("ReferenceNumber"), StartsWith("00010123"));
    EXPECT_EQ(driver.TrySet("ECRReceiptNumber", 10000), -1022);
}

TEST_F(Rosbank, CancellationsAreVoidsWithTheHostsReference) {
    for (const int operation : {2, 3}) {
        EXPECT_EQ(driver.Authorize(operation, 1.5,
                                   {{"DataTracks", ';' + kTestTrack + '?'}, {"ReferenceNumber", "00070123091231"}}),
                  0);
        EXPECT_TRUE(driver.GetBool("NeedReferenceNumber"));
        EXPECT_EQ(Request(), "RU00070123RUR000000000000000150" + Padded(kTestCard, 20) + "091231\r\n");
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "");
    }
}

TEST_F(Rosbank, PINFromThePadGoesToTheBankAlone) {
    const std::string key = "1122334455667788";
    const ScriptedPad pad(
        Opened('1', "HELLO",
               {{DataFrame("Z62." + kTestCard + FS + key + "0404NSUM 123.40" + FS + "PIN" + FS + "123.40 123.40"),
                 ACK + DataFrame("71.00401" + kTestPINBlock)},
                {ACK, ""}}));
    driver.SetProtocolSettings(
        {{"PINPadProps", Format("PortNumber=%d\2MasterKey=1\2WorkKey=%s\2IdleMessage=HELLO\2WelcomeMessage1=SUM "
                                "[SUM]\2WelcomeMessage2=PIN\2WelcomeMessage3=[SUM] [SUM]\2BINS=",
                                pad.Port(), key)}});
    driver.Set({{"EnablePINIdentif", true}, {"EnableSignIdentif", false}});
    driver.Operator.Expect("Введите пин-код");
    Answer(kApproval, "copy stbam.req request\ncopy answer stbam.res\n");

    EXPECT_EQ(driver.Sale(123.4, kTestTrack), 0);
    EXPECT_EQ(driver.GetInt("AuthorizationType"), 2);
    EXPECT_EQ(Request(), SaleRequest("00", "00010000", "12340", ';' + kTestTrack + '?', kTestPINBlock));
    // The program left the request, and the archive has it without the card or the block.
    EXPECT_EQ(Archived("stbam.req"), SaleRequest("00", "00010000", "12340", "************5678"));
    DeleteFileA((driver.PathAC() + "request").c_str());
    ExpectNoSecrets(driver);
}

TEST_F(Rosbank, TimeOuts) {
    // Never taken: nothing stays in the folder, and the next operation goes on.
    Answer(kApproval, "sleep 6000\n");
    driver.Set("ResponseTimeout", 2);
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2003);
    EXPECT_FALSE(FileExists(driver.PathAC() + "stbam.req"));
    EXPECT_EQ(Archived("stbam.req"), SaleRequest("00", "00010000", "100", "************5678"));
    bank.WaitForEnd();

    // Taken, and answered late: while the program runs, nothing else starts; its answer is filed apart, once.
    Answer(kApproval, "keep stbam.req request\nsleep 6000\ncopy answer stbam.res\n");
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2004);
    driver.Set({{"OperationType", 0}, {"Sum", 1}});
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -2002);
    EXPECT_THAT(driver.Description(), EndsWith("(программа stbam.exe, запущенная предыдущей операцией, ещё работает)"));
    bank.WaitForEnd();
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -2002);
    const std::vector<std::string> late = FindFiles(driver.PathDB() + "late-*");
    ASSERT_THAT(late, ElementsAre(EndsWith("-stbam.res")));
    EXPECT_THAT(driver.Description(), EndsWith("перенесён в архив: " + late[0] + ")"));
    EXPECT_EQ(FileContent(driver.PathDB() + late[0]), StringReplaceAll(kApproval, kTestCard, "************5678"));
    Answer(kApproval);
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_THAT(bank.Runs(), SizeIs(3));
    EXPECT_EQ(FindFiles(driver.PathDB() + "late-*"), late);
}

// A driver object made anew knows nothing of the sale given up on: the late answer is masked from what it holds.
TEST_F(Rosbank, ALateAnswerFiledByAnObjectMadeAnewShowsNoCard) {
    Answer(kApproval, "keep stbam.req request\nsleep 5000\ncopy answer stbam.res\n");
    driver.Set("ResponseTimeout", 2);
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2004);
    driver.Reopen();
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2002);
    EXPECT_THAT(driver.Description(), EndsWith("(программа stbam.exe, запущенная предыдущей операцией, ещё работает)"));
    bank.WaitForEnd();
    driver.Reopen();
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2002);
    const std::vector<std::string> late = FindFiles(driver.PathDB() + "late-*");
    ASSERT_THAT(late, ElementsAre(EndsWith("-stbam.res")));
    EXPECT_EQ(FileContent(driver.PathDB() + late[0]), StringReplaceAll(kApproval, kTestCard, "************5678"));
    EXPECT_THAT(bank.Runs(), SizeIs(1));
}

TEST(RosbankAnswer, CardsAtTheStartOfTheChequesLinesAreMaskedWhereverTheyStand) {
    const std::pair<std::string, std::string> cases[] = {
        {"000 OK\r\n\r\nVISA\r\n4276380012345678 12/29\r\nКАРТА 4276380012345678\r\n",
         "000 OK\r\n\r\nVISA\r\n************5678 12/29\r\nКАРТА ************5678\r\n"},
        // Neither the code, the prompt, a reference of twelve digits nor a number that does not begin its line.
        {"4276380012345678\n4276380012345678\n000123456789\nN 4276380012345678\n",
         "4276380012345678\n4276380012345678\n000123456789\nN 4276380012345678\n"},
        {"000\r4276\r4276380012345678901", "000\r4276\r***************8901"},
    };
    for (auto [answer, masked] : cases) {
        MaskSTBAnswerCard(answer);
        EXPECT_EQ(answer, masked);
    }
}

// A request that the program holds open cannot be withdrawn: it has been taken, and the card may be charged.
TEST_F(Rosbank, ARequestHeldByTheProgramCountsAsTaken) {
    driver.Set("ResponseTimeout", 2);
    Answer(kApproval, "leave stbam.req 5000 read\nsleep 5500\nkeep stbam.req request\ncopy answer stbam.res\n");
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2004);
    EXPECT_EQ(driver.Description(), "Таймаут ожидания ответа от АС истек, но запрос был обработан");
    bank.WaitForEnd();
    EXPECT_EQ(Request(), SaleRequest("00", "00010000", "100", ';' + kTestTrack + '?'));
    EXPECT_FALSE(FileExists(driver.PathDB() + "stbam.req"));
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2002);
    EXPECT_THAT(FindFiles(driver.PathDB() + "late-*"), ElementsAre(EndsWith("-stbam.res")));
}

TEST_F(Rosbank, AWaitThatCannotBeShownWritesNoRequest) {
    RunWhereNoWindowCanBeMade([&] { EXPECT_EQ(driver.Sale(1, kTestTrack), -199); });
    EXPECT_EQ(driver.Description(), "Драйвер не смог открыть окно: Доступ запрещён");
    EXPECT_THAT(bank.Runs(), IsEmpty());
    EXPECT_FALSE(FileExists(driver.PathAC() + "stbam.req") || FileExists(driver.PathDB() + "stbam.req"));
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
}

// As a scanner may hold it just as the program ends.
TEST_F(Rosbank, AnAnswerHeldOpenIsReadOnceLetGo) {
    Answer(kApproval, kTakesAndAnswers + "leave stbam.res 2500 none\n");
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
    EXPECT_FALSE(FileExists(driver.PathAC() + "stbam.res"));
}

TEST_F(Rosbank, ShiftClose) {
    TRegistry key;
    const auto session = [&] {
        EXPECT_TRUE(key.OpenKeyReadOnly("Software\\Kelvor\\Remitra\\Device1"));
        return key.TryReadInteger("SessionNumber");
    };
    EXPECT_EQ(driver.Report(0), -15);
    EXPECT_THAT(bank.Runs(), IsEmpty());

    ASSERT_TRUE(key.OpenKey("Software\\Kelvor\\Remitra\\Device1", true));
    key.WriteInteger("SessionNumber", 9999);
    // "СМЕНА ЗАКРЫТА", in code page 866.
    Answer("000\r\n\r\n\x91\x8c\x85\x8d\x80 \x87\x80\x8a\x90\x9b\x92\x80\r\n");
    const Driver::Properties record{{"RepTransDate", "31.12.2009"}};
    EXPECT_EQ(driver.Report(0, {record, {{"RepTransDate", "01.01.2010"}}}), 0);
    EXPECT_EQ(Request(), "DR0912319999\r\n");
    EXPECT_THAT(driver.Slip(), ElementsAre("СМЕНА ЗАКРЫТА"));
    EXPECT_EQ(session(), 1);

    // "E05 НЕТ СВЯЗИ"
    Answer("E05 \x8d\x85\x92 \x91\x82\x9f\x87\x88\r\n");
    driver.Operator.Expect("E05 НЕТ СВЯЗИ (E05)").Press("OK");
    EXPECT_EQ(driver.Report(0, {record}), -10022);
    EXPECT_EQ(Request(), "DR0912310001\r\n");
    EXPECT_EQ(session(), 1);
}

TEST_F(Rosbank, JournalAndTotalsWithoutTerminal) {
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
    EXPECT_EQ(driver.Report(1, {record(2, 7.5, "E12")}), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre("    Журнал карт. опер.    ", "--------------------------", "05.03.2024 09:05:01 №00012",
                            "ОТМЕНА ОПЛАТЫ     7.50 руб", "Карта:            ****1234", "Код ответа:            E12",
                            "Код авт.:               A1", "--------------------------"));

    EXPECT_EQ(driver.Report(2, {record(0, 100, "009"), record(1, 30, "000"), record(0, 5, "010")}), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre("    Итоги карт. опер.     ", "--------------------------", "ОПЛАТ:                 001",
                            "                100.00 руб", "ВОЗВРАТОВ:             001", "                 30.00 руб",
                            "ОТМЕН ОПЛАТ:           000", "                  0.00 руб", "ОТМЕН ВОЗВРАТОВ:       000",
                            "                  0.00 руб", "ИТОГО:                 002", "                 70.00 руб"));
}
