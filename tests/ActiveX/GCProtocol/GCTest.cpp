/*
 * Drives the driver's sales, refunds, cancellations and reports through a scripted netcash program
 * that gets little more than a config name and a sum and answers with files in the exchange
 * folder. An operation first deals with what an earlier one left there, then runs the program,
 * waits for its status within ResponseTimeout and moves what it has read to the PathDB archive.
 * Many tests therefore depend on the order of their calls, since the remains of one operation
 * decide the result of the next. Centre serves the shared tables, the GoldenCrown fixture the
 * other tests.
 */
#include <functional>

#include "common/rtl/DateTime.h"
#include "tests/ActiveX/GCProtocol/Netcash.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/Desktop.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kGoldenCrown = 5;

// The driver centres these lines in 20 characters: 7 letters leave 13 spaces, 6 before and 7
// after.
const std::string kHeader = "      МАГАЗИН       ";
const std::string kFooter = "      Спасибо       ";

void ExpectFields(const Driver& driver, const Driver::Settings& fields) {
    for (const auto& [name, value] : fields) EXPECT_EQ(driver.GetText(name), value) << name;
}

class Centre : public OutsideSystem, public Netcash {
public:
    explicit Centre(Driver& driver) : Netcash(driver.PathAC()), driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    void Arrange(Behaviour behaviour) override {
        behaviour == Behaviour::IsAbsent ? Remove() : Install();
        driver_.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 2 : 30);
        switch (behaviour) {
            // "4,Нет связи"
            case Behaviour::Refuses:
                Script({.Status = Status("4,\x8d\xa5\xe2 \xe1\xa2\xef\xa7\xa8"), .Cheque = "\x8e\x92\x8a\x80\x87"});
                break;
            case Behaviour::StaysSilent: Script({.Hangs = true}); break;
            // The status file exists but is empty, which is a file error, -2000, and not a
            // refusal.
            case Behaviour::CutsAnswerShort: Script({.Status = "", .Cheque = kDosCheque}); break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: Script({.Status = std::string(40, '\xFE') + "\r\n,,,\r\n"}); break;
            default: Script({.Status = Status(kDosApproved), .Cheque = kDosCheque});
        }
    }

    int Pay() override { return driver_.Sale(1234.56, kTestTrack); }
    int MoneyRequests() const override { return Runs(); }

    void CheckApproved() override {
        // Pay passes a card track, but it does not show up here: the program gets the config and
        // the sum alone.
        EXPECT_THAT(Arguments(), ElementsAre("netcash.cfg", "1234.56"));
        // The program has to run in the exchange folder itself; its folder is reported without the
        // final backslash that PathAC has.
        EXPECT_EQ(Folder() + '\\', driver_.PathAC());
        // These come from the second status line, quoted in the archive check below. 77 serves as
        // both MsgNumber and SlipNumber, 12 and 3456 are joined into AuthCode, and the year 10
        // becomes 2010. The closing 1.50 and 2.25 are not taken over, so Discount and Bonus stay
        // 0.
        ExpectFields(driver_, {{"ResponseCode", "0"},
                               {"AuthCode", "123456"},
                               {"CardNumber", "************5678"},
                               {"TransID", "1001"},
                               {"MsgNumber", "77"},
                               {"SlipNumber", "77"},
                               {"TransDate", "05.03.2010"},
                               {"TransTime", "14:07:09"},
                               {"CardType", "GC"},
                               {"Discount", "0"},
                               {"Bonus", "0"},
                               {"AuthState", "0"}});
        EXPECT_THAT(driver_.Slip(), ElementsAre(kHeader, "ЧЕК ОПЛАТА", "************5678", "", kFooter));
        // The archive keeps the answer as the program wrote it, but for the card's number.
        EXPECT_EQ(FileContent(driver_.PathDB() + "status.txt"),
                  kDosApproved + "\r\n77,1001,x,************5678,x,x,05.03.10 14:07:09,x,12,3456,1.50,2.25\r\n");
        EXPECT_EQ(FileContent(driver_.PathDB() + "check.txt"), kDosCheque);
        EXPECT_FALSE(FileExists(driver_.PathAC() + "status.txt"));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "4,Нет связи (4)");
        EXPECT_EQ(driver_.Prompt(), "Обратитесь к администратору");
        EXPECT_THAT(driver_.Slip(), ElementsAre(kHeader, "ОТКАЗ", kFooter));
    }

    void RemoveLeftovers() override { Clear(); }

private:
    Driver& driver_;
};

// The refusal is expected as -10008 because Centre refuses with code 4, which has a result of its
// own; garbage ends in the general -10000.
const ProtocolData kData{
    .Protocol = kGoldenCrown,
    .Connect = [](Driver& driver) { return std::make_unique<Centre>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10008},
              {Behaviour::IsAbsent, -2001, 0},
              {.Does = Behaviour::StaysSilent, .Code = -2003, .Seconds = 2},
              {Behaviour::CutsAnswerShort, -2000},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"AddParam", "-x 1"}},
    .FormCaption = "Параметры АС \"Золотая корона\"",
};

class GoldenCrown : public Test {
protected:
    GoldenCrown() {
        netcash.Install();
        Answer(Netcash::Status(kDosApproved), kDosCheque);
    }

    // A value left out means that no such file is written, while an empty string writes an empty
    // file. The driver tells them apart: no cheque gives an empty slip, an empty status is an
    // error.
    void Answer(std::optional<std::string> status, std::optional<std::string> cheque = {}) {
        netcash.Script({.Status = std::move(status), .Cheque = std::move(cheque)});
    }

    int Refused(int operation = 0) {
        // A refusal brings up a message that has to be closed, so the press is arranged before the
        // call.
        driver.Operator.Expect("").Press("ОК");
        return driver.Authorize(operation, 10);
    }

    // Stays above netcash, whose constructor needs the driver's folder.
    Driver driver{kGoldenCrown};
    Netcash netcash{driver.PathAC()};
};

}  // namespace

JOIN_FAILURE_TABLE(GoldenCrown, kData);
JOIN_CALLS_DURING_WAITS(GoldenCrown, kData);

TEST_F(GoldenCrown, SalesRefundsAndCancellationsByTheirCommandLines) {
    // Operation, sum, extra parameters, expected arguments. Refunds and cancelled sales, 1 and 2,
    // go out as negative sums, 5.5 as -5.50; a cancelled refund, 3, is positive again. Extra
    // parameters come last, split at spaces, and a leading space adds no empty argument.
    const std::tuple<int, double, const char*, std::vector<std::string>> cases[] = {
        {0, 100, "", {"netcash.cfg", "100.00"}},
        {1, 5.5, "", {"netcash.cfg", "-5.50"}},
        {2, 5.5, "-x", {"netcash.cfg", "-5.50", "-x"}},
        {3, 0.01, " -x 1", {"netcash.cfg", "0.01", "-x", "1"}},
    };
    for (const auto& [operation, sum, addParam, arguments] : cases) {
        driver.SetProtocolSettings({{"AddParam", addParam}});
        EXPECT_EQ(driver.Authorize(operation, sum), 0) << operation;
        EXPECT_THAT(netcash.Arguments(), ElementsAreArray(arguments));
        // TransType follows the direction of the money: 4 where it goes back to the customer,
        // otherwise 0.
        EXPECT_EQ(driver.GetInt("TransType"), operation == 1 || operation == 2 ? 4 : 0);
        EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
    }
    EXPECT_THAT(driver.Operator.ProgressMessages(), Each(Eq("Производится авторизация. Подождите...")));
    EXPECT_EQ(driver.TrySet("OperationType", 4), -1020);
}

TEST_F(GoldenCrown, RefusalsCarryTheStatusLineAndTheCode) {
    // The code is the text before the comma, kept as written: 05 stays 05, and a line without a
    // comma has an empty code, hence the empty brackets. An empty line gets a general text in
    // place of its own.
    const std::tuple<std::string, int, const char*, const char*> cases[] = {
        {"4,\x8d\xa5\xe2 \xe1\xa2\xef\xa7\xa8", -10008, "4,Нет связи (4)", "Обратитесь к администратору"},
        {"10,\x8e\xe2\xaa\xa0\xa7", -10000, "10,Отказ (10)", ""},
        {"05,\x8e\xe2\xaa\xa0\xa7", -10000, "05,Отказ (05)", ""},
        {"\x8e\xe2\xaa\xa0\xa7", -10000, "Отказ ()", ""},
        {"", -10000, "Ошибка АС ()", ""},
    };
    for (const auto& [line, code, description, prompt] : cases) {
        Answer(Netcash::Status(line));
        EXPECT_EQ(Refused(), code) << description;
        EXPECT_EQ(driver.Description(), description);
        EXPECT_EQ(driver.Prompt(), prompt);
        EXPECT_THAT(driver.Slip(), IsEmpty());
        // A refusal uses up the preparation: authorizing again answers -2005 and does not ask the
        // centre a second time.
        EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
    }
}

TEST_F(GoldenCrown, SecondStatusLine) {
    const std::string now = DateToStr(Now());
    // A complete line has twelve fields. The second row has eleven, so its numbers and card are
    // dropped as in the first, while its date is still expected. In the third row 77 and 1001
    // convert, so the line counts although its last two fields do not; day 32 is no date, and
    // today's is used.
    const std::tuple<std::string, Driver::Settings> cases[] = {
        // The numbers do not convert, so nothing of the line counts; the date is today's.
        {"0,OK\r\nx,1001,x,4276380012345678,x,x,05.03.10 14:07:09,x,12,3456,1,2\r\n",
         {{"MsgNumber", "0"}, {"TransID", "0"}, {"AuthCode", ""}, {"CardNumber", ""}, {"TransDate", "05.03.2010"}}},
        {"0,OK\r\n77,1001,x,4276380012345678,x,x,05.03.10 14:07:09,x,12,3456,1\r\n",
         {{"MsgNumber", "0"}, {"AuthCode", ""}, {"CardNumber", ""}, {"TransDate", "05.03.2010"}}},
        {"0,OK\r\n77,1001,x,4276,x,x,32.03.10 14:07:09,x,,,x,y\r\n",
         {{"MsgNumber", "77"}, {"AuthCode", ""}, {"CardNumber", "4276"}, {"TransDate", now}}},
        {"0,OK\r\n", {{"MsgNumber", "0"}, {"SlipNumber", "0"}, {"TransDate", now}}},
    };
    for (const auto& [status, fields] : cases) {
        Answer(status);
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        ExpectFields(driver, fields);
    }
}

// Files of an earlier run never pass for this one's answer, and are never lost: they are what the centre did then.
TEST_F(GoldenCrown, AnEarlierRunsAnswerIsFiledAsLateAndTheNextTryStartsClean) {
    WriteStrToFile(driver.PathAC() + "status.txt", Netcash::Status(kDosApproved));
    // The ini goes to the program and is no answer from it, so it is not archived: the search
    // below finds the status alone.
    WriteStrToFile(driver.PathAC() + "c2pcnet.ini", "[PARAMETERS]\r\n");
    EXPECT_EQ(driver.Authorize(0, 1), -2002);
    EXPECT_EQ(netcash.Runs(), 0);
    // The names come without their folder, so PathDB is put in front to open a file.
    const std::vector<std::string> late = FindFiles(driver.PathDB() + "late-*");
    ASSERT_THAT(late, ElementsAre(EndsWith("-status.txt")));
    EXPECT_EQ(driver.Description(),
              "Каталог обмена с АС содержит файлы незавершенной предыдущей авторизации (ответ "
              "предыдущей операции, оставшийся в каталоге обмена, перенесён в архив: " +
                  late[0] + ")");
    EXPECT_THAT(FileContent(driver.PathDB() + late[0]), HasSubstr(",************5678,"));
    EXPECT_THAT(driver.Log(),
                HasSubstr("status.txt, оставшийся в каталоге обмена, перенесён в " + driver.PathDB() + late[0]));

    // A status without a cheque is an approval with an empty slip; the late answer stays in the archive.
    Answer(Netcash::Status(kDosApproved));
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_EQ(netcash.Seen("c2pcnet.ini"), std::nullopt);
    EXPECT_THAT(driver.Slip(), IsEmpty());
    EXPECT_FALSE(FileExists(driver.PathDB() + "check.txt"));
    EXPECT_EQ(FindFiles(driver.PathDB() + "late-*"), late);

    // An answer that cannot be read stays where it is for someone to look at.
    Answer("");
    EXPECT_EQ(driver.Authorize(0, 1), -2000);
    EXPECT_EQ(driver.Description(), "Файловая ошибка (Файл status.txt пуст)");
    EXPECT_TRUE(FileExists(driver.PathAC() + "status.txt"));
}

// A program given up on is kept in view: no second one starts beside it, and what it answers late is filed apart.
TEST_F(GoldenCrown, AProgramLeftRunningStopsTheNextSaleAndItsLateApprovalIsKept) {
    // Two seconds against an answer after six: the driver gives up while the program is still at
    // work. The 99,9999 in its status marks the late approval in the archive.
    driver.Set("ResponseTimeout", 2);
    netcash.Script({.Status = Netcash::Status(kDosApproved, "99,9999,0,0"), .Cheque = kDosCheque, .DelayMs = 6000});
    EXPECT_EQ(driver.Authorize(0, 200), -2003);

    // No answer lies in the folder yet; the running program by itself stops this sale.
    EXPECT_EQ(driver.Authorize(0, 30), -2002);
    EXPECT_EQ(driver.Description(),
              "Каталог обмена с АС содержит файлы незавершенной предыдущей авторизации "
              "(программа netcash32.exe, запущенная предыдущей операцией, ещё работает)");
    EXPECT_EQ(netcash.Runs(), 1);

    netcash.WaitForEnd();
    // The program has ended, but its approval belongs to the sale of 200, not to this one of 30.
    // The call files it in the archive and answers -2002, which clears the way for the sale below.
    EXPECT_EQ(driver.Authorize(0, 30), -2002);
    EXPECT_EQ(netcash.Runs(), 1);
    EXPECT_FALSE(FileExists(driver.PathAC() + "status.txt") || FileExists(driver.PathAC() + "check.txt"));
    const std::vector<std::string> late = FindFiles(driver.PathDB() + "late-*");
    ASSERT_THAT(late, ElementsAre(EndsWith("-check.txt"), EndsWith("-status.txt")));
    EXPECT_THAT(FileContent(driver.PathDB() + late[1]), HasSubstr(",99,9999,"));

    driver.Set("ResponseTimeout", 30);
    Answer(Netcash::Status(kDosApproved, "30,3030,0,0"), kDosCheque);
    EXPECT_EQ(driver.Authorize(0, 30), 0);
    // Joined from 30 and 3030, so the sale got its own answer and not the late one.
    EXPECT_EQ(driver.GetText("AuthCode"), "303030");
    EXPECT_THAT(netcash.Arguments(), ElementsAre("netcash.cfg", "30.00"));
    EXPECT_EQ(FindFiles(driver.PathDB() + "late-*"), late);
}

// The program still running in the folder is the only one, whichever device's object asks and however it was made.
TEST_F(GoldenCrown, AProgramLeftRunningIsKnownToEveryDeviceOnItsFolder) {
    driver.Set("ResponseTimeout", 2);
    // The program does not answer, so it is still running for all the ways tried below, and the
    // count of runs stays 1.
    netcash.Script({.Hangs = true});
    EXPECT_EQ(driver.Authorize(0, 10), -2003);
    // The ways are tried in turn on the same driver, so the later ones build on the state that the
    // earlier ones left. Whatever they do to the driver's objects, the program has to be
    // recognised by its folder.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a second device",
         [&] {
             ASSERT_EQ(driver.Call("AddDevice"), 0);
             driver.Set({{"PathAC", driver.PathAC()}, {"PathDB", driver.PathDB()}, {"Protocol", kGoldenCrown}});
         }},
        {"a change of protocol",
         [&] {
             driver.Set({{"Protocol", 0}, {"Protocol", kGoldenCrown}});
         }},
        {"the devices' settings written", [&] { driver.Set("DevicesSettings", driver.GetText("DevicesSettings")); }},
        {"the devices' settings loaded",
         [&] {
             EXPECT_EQ(driver.Call("SaveDevicesSettings"), 0);
             EXPECT_EQ(driver.Call("LoadDevicesSettings"), 0);
         }},
        // The library is unloaded meanwhile: the program is found among the system's processes, as after a restart.
        {"a driver object made anew", [&] { driver.Reopen(); }},
    };
    for (const auto& [way, make] : ways) {
        SCOPED_TRACE(way);
        make();
        EXPECT_EQ(driver.Authorize(0, 10), -2002);
        EXPECT_THAT(driver.Description(),
                    EndsWith("(программа netcash32.exe, запущенная предыдущей операцией, ещё работает)"));
        EXPECT_EQ(netcash.Runs(), 1);
    }
}

// The balance file matters to a balance alone: held open by someone, it neither delays nor fails a sale.
TEST_F(GoldenCrown, ABalanceFileHeldOpenFailsNoSale) {
    driver.Set("ResponseTimeout", 3);
    netcash.Script({.Status = Netcash::Status(kDosApproved),
                    .Cheque = kDosCheque,
                    .Balance = "[CONTEINER_31]\r\nAVAILABLE_BALANCE=100\r\n",
                    .HeldMs = 9000,
                    .Held = "pcnet2c.ini"});
    EXPECT_EQ(driver.Authorize(0, 10), 0);
    EXPECT_THAT(driver.Slip(), Contains("ЧЕК ОПЛАТА"));

    // Still held at the next preparation, it is left where it is.
    Answer(Netcash::Status(kDosApproved), kDosCheque);
    // This script holds nothing, but the first run's holder still has the file, so moving it
    // fails. That is logged, and the sale goes on.
    EXPECT_EQ(driver.Authorize(0, 20), 0);
    EXPECT_THAT(driver.Log(), HasSubstr("Ответ предыдущей операции pcnet2c.ini не удалось перенести из "));

    // Let go, it is kept apart as any answer left behind, and stops nothing either.
    netcash.WaitForEnd();
    // A leftover balance is filed and the sale runs in the same call, whereas a leftover
    // status.txt makes the call answer -2002 without a run.
    EXPECT_EQ(driver.Authorize(0, 30), 0);
    EXPECT_THAT(FindFiles(driver.PathDB() + "late-*"), ElementsAre(EndsWith("-pcnet2c.ini")));
    EXPECT_EQ(netcash.Runs(), 3);
}

TEST_F(GoldenCrown, AWaitThatCannotBeShownStartsNoProgram) {
    // The window for the wait has to open before the program starts: when it cannot, nothing has
    // been asked of the centre, and the same sale can be made again, as the last line does.
    RunWhereNoWindowCanBeMade([&] { EXPECT_EQ(driver.Authorize(0, 10), -199); });
    EXPECT_EQ(driver.Description(), "Драйвер не смог открыть окно: Доступ запрещён");
    EXPECT_EQ(netcash.Runs(), 0);
    EXPECT_EQ(driver.Authorize(0, 10), 0);
}

// As a scanner or a backup agent may, just as the program ends.
TEST_F(GoldenCrown, AnAnswerHeldOpenIsReadOnceLetGoWhileTimeRemains) {
    // Timeout in seconds, time held in milliseconds, what the holder allows others, expected code.
    // Under "read" the file can be read while held; under "none" it has to be let go first. 9
    // seconds outlast the timeout of 3, and that case stays last because the checks after the loop
    // use its description and its file.
    const std::tuple<int, int, std::string, int> cases[] = {
        {30, 5000, "read", 0}, {30, 2500, "none", 0}, {3, 9000, "none", -2000}};
    for (const auto& [timeout, heldMs, share, code] : cases) {
        SCOPED_TRACE(share + ' ' + std::to_string(heldMs));
        driver.Set("ResponseTimeout", timeout);
        netcash.Script(
            {.Status = Netcash::Status(kDosApproved), .Cheque = kDosCheque, .HeldMs = heldMs, .Share = share});
        EXPECT_EQ(driver.Authorize(0, 10), code);
        // One that has been read is in the archive, whether or not its holder let it be taken from the folder.
        EXPECT_EQ(FileExists(driver.PathDB() + "status.txt"), code == 0);
        EXPECT_TRUE(code == 0 || FileExists(driver.PathAC() + "status.txt"));
        netcash.WaitForEnd();
    }
    EXPECT_THAT(driver.Description(), StartsWith("Файловая ошибка ("));
    // Read at last, as an answer left behind.
    EXPECT_EQ(driver.Authorize(0, 10), -2002);
    EXPECT_THAT(FindFiles(driver.PathDB() + "late-*"), Contains(EndsWith("-status.txt")));
}

TEST_F(GoldenCrown, DayCloseKeepsItsChequeWhateverItsCode) {
    driver.SetProtocolSettings({{"AddParam", "-x"}});
    const std::tuple<std::string, int> cases[] = {{kDosApproved, 0}, {"3,\x8e\xe2\xaa\xa0\xa7", -10000}};
    for (const auto& [status, code] : cases) {
        Answer(status + "\r\n", kDosCheque);
        if (code) driver.Operator.Expect("3,Отказ (3)").Press("ОК");
        EXPECT_EQ(driver.Report(0, {{}}), code);
        // AddParam is set to -x but does not follow "report", unlike in a sale.
        EXPECT_THAT(netcash.Arguments(), ElementsAre("netcash.cfg", "report"));
        EXPECT_THAT(driver.Slip(), ElementsAre("ЧЕК ОПЛАТА", "************5678", ""));
    }
    EXPECT_THAT(driver.Operator.ProgressMessages(), Each(Eq("Производится закрытие банковской смены. Подождите...")));
}

TEST_F(GoldenCrown, JournalAndTotalsHaveNoTerminalLine) {
    // T1 is set so that its absence from both texts below means something.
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

    // The time is padded to 09:05:01 and the slip number to five digits. The second record, with
    // operation 4 and code 4, gets no line with an operation and a sum.
    EXPECT_EQ(driver.Report(1, {record(3, 7.5, "0"), record(4, 1, "4")}), 0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Журнал карт. опер.    \r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "ОТМЕНА ВОЗВРАТА   7.50 руб\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:              0\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:              4\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n");

    // Code "0" alone counts, so the 50 with code 4 and the 7 with code 00 are left out. Sales and
    // cancelled refunds add, refunds and cancelled sales subtract: 100.10 - 30 - 5 + 1 = 66.10,
    // over four operations.
    EXPECT_EQ(driver.Report(2, {record(0, 100.1, "0"), record(1, 30, "0"), record(2, 5, "0"), record(3, 1, "0"),
                                record(0, 50, "4"), record(0, 7, "00")}),
              0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Итоги карт. опер.     \r\n"
              "--------------------------\r\n"
              "ОПЛАТ:                 001\r\n"
              "                100.10 руб\r\n"
              "ВОЗВРАТОВ:             001\r\n"
              "                 30.00 руб\r\n"
              "ОТМЕН ОПЛАТ:           001\r\n"
              "                  5.00 руб\r\n"
              "ОТМЕН ВОЗВРАТОВ:       001\r\n"
              "                  1.00 руб\r\n"
              "ИТОГО:                 004\r\n"
              "                 66.10 руб\r\n");
    EXPECT_EQ(netcash.Runs(), 0);
}
