/*
 * Runs TCentreProgram against a real child process: a small program copied into the exchange
 * folder as centre.exe, which follows script.txt and leaves marks such as started.txt and stopped.
 * A typical test installs a script, calls Start and then Wait, and checks how the wait ended,
 * which files came back and what lies in the exchange and archive folders. Driver failures are
 * compared by code and often by text. Programs that run a waiting script are counted, because they
 * must end before the next start and before the folders go.
 */
#include <algorithm>

#include "ActiveX/exchange/untCentreProgram.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/Paths.h"
#include "tests/support/Desktop.h"
#include "tests/support/Operator.h"
#include "tests/support/Sandbox.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

namespace {

// "0,Одобрено" as the centre writes it, in code page 866.
const std::string kDosAnswer = "0,\x8e\xa4\xae\xa1\xe0\xa5\xad\xae\r\n";
const std::vector<std::string> kFiles = {"status.txt", "check.txt"};

// A test that starts a waiting script must raise waiting itself, right after Start, or the
// clean-up will not wait for that process. The destructor's body runs while the members still
// exist, so the paths are usable in it.
class CentreProgram : public testing::Test {
protected:
    CentreProgram() { program.SetPaths(pathAC, pathDB); }
    ~CentreProgram() override {
        // Programs that wait are told to end, and given the time to, so that none outlives its folder.
        WriteStrToFile(pathAC + "stop", "");
        for (int i = 0; i < 200 && Stopped() < waiting; ++i) Sleep(50);
    }

    // One line end per program that has stopped. The file is not emptied between rounds, so the
    // count is compared with the total of waiting programs.
    size_t Stopped() const { return std::ranges::count(FileContent(pathAC + "stopped"), '\n'); }
    // Tells the programs that wait to end, and waits until they have.
    void StopWaiting() {
        WriteStrToFile(pathAC + "stop", "");
        for (int i = 0; i < 200 && Stopped() < waiting; ++i) Sleep(50);
        // The stop file has to go, or the next waiting script would end at once, but only after
        // the count shows that the present programs have seen it.
        DeleteFileA((pathAC + "stop").c_str());
        // The program ends just after its word.
        for (int i = 0; i < 100 && FailureCode([&] { program.CheckNoLateAnswers(); }) != 0; ++i) Sleep(50);
    }

    // Our stand-in under the centre's name, with its script and a file that it may put in place.
    void Install(const std::string& script) {
        const std::string standIn = ExtractFilePath(GetModuleName(nullptr)) + "centre_program.exe";
        ASSERT_TRUE(CopyFileA(standIn.c_str(), (pathAC + "centre.exe").c_str(), FALSE));
        WriteStrToFile(pathAC + "script.txt", script);
        WriteStrToFile(pathAC + "prepared", kDosAnswer);
    }

    // Gives 0 when the call ends well. Other exception types pass through and fail the test. The
    // description stays from the last failure, since success does not clear it.
    int FailureCode(auto call) {
        try {
            call();
        } catch (const EErrorDrv& error) {
            description = error.Description;
            return error.Code;
        }
        return 0;
    }

    std::string pathAC = TestFolder("AC");
    std::string pathDB = TestFolder("DB");
    TCentreProgram program{"centre.exe", {"status.txt", "check.txt"}};
    Operator op;
    std::string description;
    // Programs started with a script that waits.
    size_t waiting = 0;
};

TEST_F(CentreProgram, RunsMinimisedInItsFolderAndEndsWithTheProgram) {
    Install("sleep 1500\ncopy prepared status.txt\n");
    program.Start(" netcash.cfg 100.00", "GC");
    const auto result =
        program.Wait({.Message = "Производится авторизация. Подождите...", .TimeoutSeconds = 30, .Reads = kFiles});
    EXPECT_EQ(result.End, TCentreProgram::TEnd::ProgramEnded);

    const std::string folder = pathAC.substr(0, pathAC.size() - 1);
    EXPECT_EQ(FileContent(pathAC + "started.txt"), "netcash.cfg|100.00\n7\n" + folder + "\n");
    EXPECT_THAT(op.ProgressMessages(), ElementsAre("Производится авторизация. Подождите..."));
    // The answer comes back converted from code page 866 with its line end kept; check.txt was not
    // written, so its place, the second in kFiles, holds nullopt.
    EXPECT_THAT(result.Files, ElementsAre("0,Одобрено\r\n", std::nullopt));
}

// The answer counts once its writer has closed it, and the program may go on running; while it runs, it is the only
// one.
TEST_F(CentreProgram, WithoutALimitEndsOnTheAnswerOrOnTheProgramsEnd) {
    // mm.res is held open for 2500 ms, then the process goes on waiting, so the first wait can end
    // only on the answer.
    Install("hold prepared mm.res 2500\nwait\n");
    program.Start(" Q9990", "Пенза-Карт");
    ++waiting;
    const TCentreProgram::TWait wait{
        .Message = "Выполните операции\rна терминале", .Answer = "mm.res", .Reads = {"mm.res"}};
    const auto result = program.Wait(wait);
    EXPECT_EQ(result.End, TCentreProgram::TEnd::AnswerReady);
    EXPECT_THAT(result.Files, ElementsAre("0,Одобрено\r\n"));
    EXPECT_EQ(Stopped(), 0u);

    // With the answer gone, the running process is the one reason left for Start to refuse. The
    // new script writes no answer, so the last wait can end only with the process.
    DeleteFileA((pathAC + "mm.res").c_str());
    WriteStrToFile(pathAC + "script.txt", "sleep 1500\n");
    EXPECT_EQ(FailureCode([&] { program.Start(" R100", "Пенза-Карт"); }), kResultLeftoverFiles);
    EXPECT_EQ(description,
              "Каталог обмена с АС содержит файлы незавершенной предыдущей авторизации (программа "
              "centre.exe, запущенная предыдущей операцией, ещё работает)");
    StopWaiting();
    program.Start(" R100", "Пенза-Карт");
    EXPECT_EQ(program.Wait(wait).End, TCentreProgram::TEnd::ProgramEnded);
}

TEST_F(CentreProgram, TimesOutWithTheCallersFailureAndKeepsTheProgramInView) {
    Install("wait\n");
    // An empty TimeoutError gives kResultTimeout; otherwise the wait fails with the error that the
    // function makes.
    const std::pair<std::function<EErrorDrv()>, int> cases[] = {
        {{}, kResultTimeout},
        {[] { return EErrorDrv(kResultTimeoutAfterRequest); }, kResultTimeoutAfterRequest},
    };
    for (const auto& [timeoutError, code] : cases) {
        program.Start({}, "STB");
        ++waiting;
        const DWORD start = GetTickCount();
        EXPECT_EQ(FailureCode([&] { program.Wait({.TimeoutSeconds = 2, .TimeoutError = timeoutError}); }), code);
        // The 100 ms of slack allow for the coarse steps of GetTickCount; the unsigned difference
        // stays right when the counter wraps.
        EXPECT_GE(GetTickCount() - start, 1900u);
        // The earlier rounds' programs have stopped and this one has not: in the second round
        // waiting is 2 and the count 1.
        EXPECT_EQ(Stopped(), waiting - 1);
        EXPECT_EQ(FailureCode([&] { program.CheckNoLateAnswers(); }), kResultLeftoverFiles);
        StopWaiting();
    }
    EXPECT_EQ(FailureCode([&] { program.CheckNoLateAnswers(); }), 0);
}

TEST_F(CentreProgram, ThatCannotStartNamesTheCentreAndTheReason) {
    TCentreProgram missing{"netcash32.exe", {"status.txt"}};
    missing.SetPaths(pathAC, pathDB);
    EXPECT_EQ(FailureCode([&] { missing.Start(" netcash.cfg report", "GC"); }), kResultLibraryError);
    EXPECT_THAT(description,
                StartsWith("Ошибка работы с внешней библиотекой (не удалось загрузить модуль по работе с GC: "));
    EXPECT_THAT(description, EndsWith(")"));
    // The text must be longer than the same frame with nothing in it, which proves that a reason
    // stands before the bracket.
    EXPECT_GT(description.size(), std::string("Ошибка работы с внешней библиотекой (не удалось загрузить модуль "
                                              "по работе с GC: )")
                                      .size());
    EXPECT_THROW(missing.Wait({}), std::logic_error);
}

// Where no window can be made, the program is never started.
TEST_F(CentreProgram, StartsOnlyWhereItsWaitCanBeShown) {
    Install("copy prepared status.txt\n");
    RunWhereNoWindowCanBeMade([&] { EXPECT_EQ(FailureCode([&] { program.Start({}, "GC"); }), kResultUnknownError); });
    EXPECT_EQ(description, "Драйвер не смог открыть окно: Доступ запрещён");
    // The process writes started.txt when it runs, so its absence shows that nothing was launched.
    EXPECT_FALSE(FileExists(pathAC + "started.txt"));
}

// Someone holding the answer open delays its read, up to the limit; then the answer stays where it is.
TEST_F(CentreProgram, AnswerHeldOpenIsReadOnceReleased) {
    // Share mode, time held in ms and expected code, against a limit of 4 s. Sharing with readers
    // does not delay the read, so 5000 passes; held alone, 2500 is released in time and 9000 is
    // not.
    const std::tuple<std::string, int, int> cases[] = {
        {"read", 5000, 0}, {"none", 2500, 0}, {"none", 9000, kResultFileError}};
    for (const auto& [share, holdMs, code] : cases) {
        SCOPED_TRACE(share + ' ' + std::to_string(holdMs));
        Install("copy prepared status.txt\nleave status.txt " + std::to_string(holdMs) + ' ' + share + '\n');
        program.Start({}, "GC");
        std::optional<std::string> status;
        EXPECT_EQ(FailureCode([&] {
                      status = FailingWith(kResultFileError, [&] {
                                   return program.Wait({.TimeoutSeconds = 4, .Reads = kFiles});
                               }).Files[0];
                  }),
                  code);
        if (code == 0) {
            EXPECT_EQ(status, "0,Одобрено\r\n");
        } else {
            EXPECT_TRUE(FileExists(pathAC + "status.txt"));
        }
        // Waits until the holder has let go, or status.txt could not be deleted and the next
        // round's Start would find it.
        for (int i = 0; i < 200 && std::ranges::count(FileContent(pathAC + "released"), '\n') == 0; ++i) Sleep(50);
        DeleteFileA((pathAC + "released").c_str());
        DeleteFileA((pathAC + "status.txt").c_str());
    }
}

TEST_F(CentreProgram, ArchivesWithoutEverFailing) {
    const auto answer = [&](const std::string& name, const std::string& content) {
        WriteStrToFile(pathAC + name, content);
    };
    // The hook edits the content in place: from position 2, twelve characters become twelve stars,
    // so 0,4276380012345678 keeps its leading 0 and comma and the final 5678. The name check
    // leaves check.txt as it is.
    TCentreProgram masked("centre.exe", {"status.txt"}, [](std::string_view name, std::string& content) {
        if (name == "status.txt") content.replace(2, 12, 12, '*');
    });
    masked.SetPaths(pathAC, pathDB);
    answer("status.txt", "0,4276380012345678");
    answer("check.txt", "ЧЕК");
    WriteStrToFile(pathDB + "status.txt", "earlier");
    WriteStrToFile(pathDB + "check.txt", "earlier");
    masked.Archive("status.txt");
    masked.Archive("check.txt");
    masked.Archive("pcnet2c.ini");
    EXPECT_EQ(FileContent(pathDB + "status.txt"), "0,************5678");
    EXPECT_EQ(FileContent(pathDB + "check.txt"), "ЧЕК");
    EXPECT_FALSE(FileExists(pathAC + "status.txt") || FileExists(pathAC + "check.txt"));

    // An answer that cannot be archived stays, for the next operation to find.
    TCentreProgram nowhere("mm.exe", {"mm.res"});
    // This archive folder does not exist, so the move is bound to fail.
    nowhere.SetPaths(pathAC, pathAC + "missing\\");
    answer("mm.res", "0000");
    nowhere.Archive("mm.res");
    EXPECT_TRUE(FileExists(pathAC + "mm.res"));
    EXPECT_EQ(FailureCode([&] { nowhere.CheckNoLateAnswers(); }), kResultLeftoverFiles);
    EXPECT_THAT(description, EndsWith("не удалось перенести в архив: mm.res)"));
    EXPECT_TRUE(FileExists(pathAC + "mm.res"));

    program.ClearArchive({"status.txt", "check.txt"});
    EXPECT_FALSE(FileExists(pathDB + "status.txt") || FileExists(pathDB + "check.txt"));
    answer("stbam.req", "00");
    EXPECT_EQ(FailureCode([&] { program.CheckNoLeftovers({"stbam.req", "mm.res"}); }), kResultLeftoverFiles);
    // The first call moves the request to the archive and gives true; the second finds nothing to
    // move.
    EXPECT_TRUE(program.Withdraw("stbam.req", {}));
    EXPECT_FALSE(program.Withdraw("stbam.req", {}));
    EXPECT_EQ(FileContent(pathDB + "stbam.req"), "00");
    DeleteFileA((pathAC + "mm.res").c_str());
    EXPECT_EQ(FailureCode([&] { program.CheckNoLeftovers({"stbam.req", "mm.res"}); }), 0);
}

// What lies in the folder before a start came after its own run was given up on: it is filed apart, once.
TEST_F(CentreProgram, AnEarlierRunsAnswerIsFiledAsLateAndKept) {
    WriteStrToFile(pathAC + "status.txt", "0,late");
    WriteStrToFile(pathAC + "check.txt", "ЧЕК");
    Install("copy prepared status.txt\n");
    EXPECT_EQ(FailureCode([&] { program.Start({}, "GC"); }), kResultLeftoverFiles);
    EXPECT_FALSE(FileExists(pathAC + "started.txt"));
    const std::vector<std::string> late = FindFiles(pathDB + "late-*");
    ASSERT_THAT(late, ElementsAre(EndsWith("-check.txt"), EndsWith("-status.txt")));
    // The text lists status.txt first, while FindFiles gave check.txt first; hence late[1] before
    // late[0].
    EXPECT_EQ(description,
              "Каталог обмена с АС содержит файлы незавершенной предыдущей авторизации (ответ "
              "предыдущей операции, оставшийся в каталоге обмена, перенесён в архив: " +
                  late[1] + ", " + late[0] + ")");
    EXPECT_EQ(FileContent(pathDB + late[1]), "0,late");

    // Clearing the plain names leaves the late copies, and the exchange folder holds no answers
    // now, so the same Start succeeds.
    program.ClearArchive({"status.txt", "check.txt"});
    program.Start({}, "GC");
    EXPECT_THAT(program.Wait({.TimeoutSeconds = 30, .Reads = kFiles}).Files,
                ElementsAre("0,Одобрено\r\n", std::nullopt));
    EXPECT_EQ(FindFiles(pathDB + "late-*"), late);
}

}  // namespace
