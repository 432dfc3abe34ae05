#include <optional>
#include <thread>

#include "common/KmxFileUtils.h"
#include "common/KmxLog.h"
#include "common/KmxLogFile.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Paths.h"
#include "common/rtl/StringList.h"
#include "tests/support/OwnLog.h"
#include "tests/support/Sandbox.h"

using namespace testing;

namespace {

class FailingLog : public TKmxLog {
public:
    DWORD Error = ERROR_SUCCESS;

private:
    std::int64_t Append(std::string_view data) override {
        if (Error != ERROR_SUCCESS) RaiseOSError("", Error);
        return TKmxLog::Append(data);
    }
};

void Open(TKmxLog& log) {
    log.SetFileName(TestFolder() + "drv.log");
    log.SetActive(true);
}

TStringList Lines(const char* name) {
    return TStringList(FileContent(TestFolder() + name));
}

// The line with every digit as "9".
std::string Shape(std::string line) {
    for (char& ch : line) ch = ch >= '0' && ch <= '9' ? '9' : ch;
    return line;
}

}  // namespace

TEST(Log, HeaderThenColumnsByMode) {
    const OwnLog log;
    LogWriteMode("x", TLogMode::Plain);
    LogWriteMode("x", TLogMode::Elapsed);
    LogWriteMode("x", TLogMode::DateTime);
    StopDriverLog();
    LogWrite(true, true, "after the end");

    const std::string indent(20, ' ');
    EXPECT_THAT(
        TStringList(log.Text()),
        ElementsAre(StartsWith(indent + "Версия ОС: "), HasSubstr("Центральный процессор: "),
                    HasSubstr("Оперативная память: "), indent + "Командная строка: " + GetModuleName(nullptr),
                    EndsWith("common_tests.exe Версия: 1.20.300.4000"), EndsWith(" Начинаем запись в лог..."),
                    indent + "x", ResultOf(Shape, indent + "9999999999 x"),
                    ResultOf(Shape, "99.99.9999 99:99:99.999 9999999999 x"), EndsWith(" Завершаем запись в лог...")));
}

TEST(Log, RareColumns) {
    TKmxLog log;
    Open(log);
    log.WriteLine("", kLogEndLine | kLogElapsed | kLogHighResolution);
    log.WriteLine("x", kLogEndLine | kLogElapsed | kLogHighResolution | kLogNoIndent);
    log.WriteLine("x", kLogEndLine | kLogThread | kLogMemory | kLogNoIndent);
    EXPECT_THAT(Lines("drv.log"), ElementsAre(_, ResultOf(Shape, "999999,999 x"), MatchesRegex("\\w+ \\d+/\\d+ x")));
}

TEST(Log, OverflowRotatesOnceAndReplacesTheOldFile) {
    TKmxThreadLog log;
    log.MaxSize = 40;
    Open(log);
    for (const char* text : {"first", "second", "third", "fourth", "fifth"}) log.Write(false, false, text);
    EXPECT_THAT(Lines("Old\\drv_old.log"),
                ElementsAre(EndsWith("third"), EndsWith("fourth"), EndsWith("Log-файл переполнен")));
    EXPECT_THAT(Lines("drv.log"), ElementsAre(EndsWith("fifth")));
}

TEST(Log, TwoWritersKeepEachOthersLinesAndSeeTheFileOverflow) {
    TKmxThreadLog ours;
    ours.MaxSize = 100'000;
    Open(ours);
    ours.WriteLine("first", kLogEndLine | kLogNoIndent);
    const std::string filling(ours.MaxSize, 'x'), last(5000, 'y');
    {
        TKmxThreadLog theirs;
        Open(theirs);
        theirs.WriteLine(filling, kLogEndLine | kLogNoIndent);
    }
    ours.WriteLine(last, kLogEndLine | kLogNoIndent);
    EXPECT_THAT(Lines("Old\\drv_old.log"), ElementsAre("first", filling, last, "Log-файл переполнен"));
}

TEST(Log, AWriterWhoseFileWasMovedAsideGoesOnInTheNewOne) {
    auto ours = std::make_optional<TKmxThreadLog>(), theirs = std::make_optional<TKmxThreadLog>();
    ours->MaxSize = theirs->MaxSize = 100'000;
    Open(*ours);
    Open(*theirs);
    ours->WriteLine("first", kLogEndLine | kLogNoIndent);
    const std::string filling(theirs->MaxSize, 'x'), more(theirs->MaxSize, 'z'), last(70'000, 'y');
    theirs->WriteLine(filling, kLogEndLine | kLogNoIndent);
    EXPECT_THAT(Lines("Old\\drv_old.log"), ElementsAre("first", filling, "Log-файл переполнен"));
    // Once more, while ours still writes to the file that the first rotation put aside.
    ours->WriteLine("late", kLogEndLine | kLogNoIndent);
    theirs->WriteLine(more, kLogEndLine | kLogNoIndent);
    theirs->WriteLine("theirs", kLogEndLine | kLogNoIndent);
    EXPECT_THAT(Lines("Old\\drv_old.log"), ElementsAre(more, "Log-файл переполнен"));

    // The line that finds the file moved, once ours has written enough to look, is the last in the old one.
    ours->WriteLine(last, kLogEndLine | kLogNoIndent);
    ours->WriteLine("ours", kLogEndLine | kLogNoIndent);
    EXPECT_THAT(Lines("drv.log"), ElementsAre("theirs", "ours"));

    // Nothing of the file that the second rotation dropped outlasts its last writer.
    ours.reset();
    theirs.reset();
    WIN32_FIND_DATAA found;
    EXPECT_EQ(FindFirstFileA((TestFolder() + "Old\\drv_old.log?*").c_str(), &found), INVALID_HANDLE_VALUE);
}

TEST(Log, AFullDiskRotatesOnlyAFileWithLinesSinceTheLastRotation) {
    FailingLog log;
    log.HeaderOnOpen = true;
    Open(log);
    log.WriteLine("sold", kLogEndLine);
    log.Error = ERROR_DISK_FULL;
    EXPECT_TRUE(log.WriteLine("lost", kLogEndLine));
    EXPECT_FALSE(log.WriteLine("lost", kLogEndLine));
    EXPECT_THAT(Lines("Old\\drv_old.log"), ElementsAre(_, _, _, _, _, EndsWith("sold")));
    EXPECT_TRUE(log.Active());

    log.Error = ERROR_SUCCESS;
    log.WriteLine("refunded", kLogEndLine);
    log.Error = ERROR_DISK_FULL;
    EXPECT_TRUE(log.WriteLine("lost", kLogEndLine));
    EXPECT_THAT(Lines("Old\\drv_old.log"), ElementsAre(EndsWith("refunded")));

    log.Error = ERROR_WRITE_FAULT;
    EXPECT_FALSE(log.WriteLine("lost", kLogEndLine));
    EXPECT_FALSE(log.Active());
}

TEST(Log, ThreadsWriteWholeLines) {
    TKmxThreadLog log;
    Open(log);
    const auto write = [&] {
        for (int i = 0; i < 200; ++i) log.WriteLine("whole line", kLogEndLine | kLogNoIndent);
    };
    std::thread other(write);
    write();
    other.join();
    EXPECT_EQ(Lines("drv.log").Count(), 400);
    EXPECT_THAT(Lines("drv.log"), Each("whole line"));
}

TEST(Log, IsAbsentWhenItCannotBeOpened) {
    StopDriverLog();
    StartDriverLog(TestFolder() + "missing\\drv.log");
    LogWriteMode("dropped");
    EXPECT_FALSE(DirectoryExists(TestFolder() + "missing"));
}
