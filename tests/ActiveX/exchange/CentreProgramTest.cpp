#include <algorithm>

#include "ActiveX/exchange/untCentreProgram.h"
#include "common/KmxFileUtils.h"
#include "common/rtl/Paths.h"
#include "tests/support/Operator.h"
#include "tests/support/Sandbox.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

namespace {

// "0,Одобрено" as the centre writes it, in code page 866.
const std::string kDosAnswer = "0,\x8e\xa4\xae\xa1\xe0\xa5\xad\xae\r\n";

class CentreProgram : public testing::Test {
protected:
    ~CentreProgram() override {
        // Programs that wait are told to end, and given the time to, so that none outlives its folder.
        WriteStrToFile(pathAC + "stop", "");
        for (int i = 0; i < 200 && Stopped() < waiting; ++i) Sleep(50);
    }

    size_t Stopped() const { return std::ranges::count(FileContent(pathAC + "stopped"), '\n'); }

    // Our stand-in under the centre's name, with its script and a file that it may put in place.
    void Install(const std::string& script) {
        const std::string standIn = ExtractFilePath(GetModuleName(nullptr)) + "centre_program.exe";
        ASSERT_TRUE(CopyFileA(standIn.c_str(), (pathAC + "centre.exe").c_str(), FALSE));
        WriteStrToFile(pathAC + "script.txt", script);
        WriteStrToFile(pathAC + "prepared", kDosAnswer);
    }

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
    TCentreProgram program{pathAC, pathDB};
    Operator op;
    std::string description;
    // Programs started with a script that waits.
    size_t waiting = 0;
};

TEST_F(CentreProgram, RunsMinimisedInItsFolderAndEndsWithTheProgram) {
    Install("sleep 1500\ncopy prepared status.txt\n");
    program.Start("centre.exe", " netcash.cfg 100.00", "GC");
    EXPECT_EQ(program.Wait({.Message = "Производится авторизация. Подождите...", .TimeoutSeconds = 30}),
              TCentreProgram::TEnd::ProgramEnded);

    const std::string folder = pathAC.substr(0, pathAC.size() - 1);
    EXPECT_EQ(FileContent(pathAC + "started.txt"), "netcash.cfg|100.00\n7\n" + folder + "\n");
    EXPECT_THAT(op.ProgressMessages(), ElementsAre("Производится авторизация. Подождите..."));
    EXPECT_EQ(program.ReadAnswer("status.txt"), "0,Одобрено\r\n");
    EXPECT_THROW(program.ReadAnswer("check.txt"), EOSError);
}

// The answer counts once its writer has closed it, and the program may go on running.
TEST_F(CentreProgram, WithoutALimitEndsOnTheAnswerOrOnTheProgramsEnd) {
    Install("hold prepared mm.res 2500\nwait\n");
    program.Start("centre.exe", " Q9990", "Пенза-Карт");
    ++waiting;
    EXPECT_EQ(program.Wait({.Message = "Выполните операции\rна терминале", .Answer = "mm.res"}),
              TCentreProgram::TEnd::AnswerReady);
    EXPECT_EQ(program.ReadAnswer("mm.res"), "0,Одобрено\r\n");
    EXPECT_EQ(Stopped(), 0u);

    DeleteFileA((pathAC + "mm.res").c_str());
    WriteStrToFile(pathAC + "script.txt", "sleep 1500\n");
    program.Start("centre.exe", " R100", "Пенза-Карт");
    EXPECT_EQ(program.Wait({.Message = "Выполните операции\rна терминале", .Answer = "mm.res"}),
              TCentreProgram::TEnd::ProgramEnded);
}

TEST_F(CentreProgram, TimesOutWithTheCallersFailureAndLeavesTheProgramRunning) {
    Install("wait\n");
    const std::pair<std::function<EErrorDrv()>, int> cases[] = {
        {{}, kResultTimeout},
        {[] { return EErrorDrv(kResultTimeoutAfterRequest); }, kResultTimeoutAfterRequest},
    };
    for (const auto& [timeoutError, code] : cases) {
        program.Start("centre.exe", {}, "STB");
        ++waiting;
        const DWORD start = GetTickCount();
        EXPECT_EQ(FailureCode([&] { program.Wait({.TimeoutSeconds = 2, .TimeoutError = timeoutError}); }), code);
        EXPECT_GE(GetTickCount() - start, 1900u);
        EXPECT_EQ(Stopped(), 0u);
    }
}

TEST_F(CentreProgram, ThatCannotStartNamesTheCentreAndTheReason) {
    EXPECT_EQ(FailureCode([&] { program.Start("netcash32.exe", " netcash.cfg report", "GC"); }), kResultLibraryError);
    EXPECT_THAT(description,
                StartsWith("Ошибка работы с внешней библиотекой (не удалось загрузить модуль по работе с GC: "));
    EXPECT_THAT(description, EndsWith(")"));
    EXPECT_GT(description.size(), std::string("Ошибка работы с внешней библиотекой (не удалось загрузить модуль "
                                              "по работе с GC: )")
                                      .size());
    EXPECT_THROW(program.Wait({}), std::logic_error);
}

TEST_F(CentreProgram, ArchivesWithoutEverFailing) {
    const auto answer = [&](const std::string& name, const std::string& content) {
        WriteStrToFile(pathAC + name, content);
    };
    answer("status.txt", "0,4276380012345678");
    answer("check.txt", "ЧЕК");
    WriteStrToFile(pathDB + "status.txt", "earlier");
    WriteStrToFile(pathDB + "check.txt", "earlier");
    program.Archive("status.txt", [](std::string& content) { content.replace(2, 12, 12, '*'); });
    program.Archive("check.txt");
    program.Archive("pcnet2c.ini");
    EXPECT_EQ(FileContent(pathDB + "status.txt"), "0,************5678");
    EXPECT_EQ(FileContent(pathDB + "check.txt"), "ЧЕК");
    EXPECT_FALSE(FileExists(pathAC + "status.txt") || FileExists(pathAC + "check.txt"));

    // An archive that cannot be written still leaves nothing behind that could pass for the next answer.
    const TCentreProgram nowhere(pathAC, pathAC + "missing\\");
    answer("mm.res", "0000");
    nowhere.Archive("mm.res");
    answer("stbam.res", "000");
    nowhere.Archive("stbam.res", [](std::string&) { throw std::runtime_error("Нет места"); });
    EXPECT_FALSE(FileExists(pathAC + "mm.res") || FileExists(pathAC + "stbam.res"));

    program.ClearArchive({"status.txt", "check.txt"});
    EXPECT_FALSE(FileExists(pathDB + "status.txt") || FileExists(pathDB + "check.txt"));
    answer("mm.res", "0000");
    EXPECT_EQ(FailureCode([&] { program.CheckNoLeftovers({"stbam.req", "mm.res"}); }), kResultLeftoverFiles);
    program.Archive("mm.res");
    EXPECT_EQ(FailureCode([&] { program.CheckNoLeftovers({"stbam.req", "mm.res"}); }), 0);
}

}  // namespace
