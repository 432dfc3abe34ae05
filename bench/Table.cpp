#include "bench/Table.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ranges>

#include "common/KmxFileUtils.h"
#include "common/rtl/Handles.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Paths.h"
#include "common/rtl/StringList.h"
#include "tests/support/Sandbox.h"

namespace {

using Cells = std::array<std::string, 6>;

// In a process that measures for another one, the file that takes its rows: a cell in each line.
constexpr char kRowsVariable[] = "REMITRA_BENCH_ROWS";

struct Table : testing::Environment {
    void TearDown() override {
        if (const char* rows = std::getenv(kRowsVariable)) {
            std::string text;
            for (const Cells& cells : Lines | std::views::drop(1)) {
                for (const std::string& cell : cells) text += cell + "\n";
            }
            WriteStrToFile(rows, text);
            return;
        }
        std::array<int, Cells().size()> widths{};
        for (const Cells& cells : Lines) {
            for (size_t i = 0; i < cells.size(); ++i) widths[i] = std::max<int>(widths[i], cells[i].size());
        }
        std::puts("");
        for (const Cells& cells : Lines) {
            for (size_t i = 0; i < cells.size(); ++i) std::printf("| %-*s ", widths[i], cells[i].c_str());
            std::puts("|");
            if (&cells != &Lines.front()) continue;
            for (const int width : widths) std::printf("|%s", std::string(width + 2, '-').c_str());
            std::puts("|");
        }
    }

    std::vector<Cells> Lines{{"work", "measured", "floor", "figure", "goal", "verdict"}};
};

// GoogleTest owns it.
Table& table = *static_cast<Table*>(testing::AddGlobalTestEnvironment(new Table));

}  // namespace

void AddRow(const Row& row) {
    const char* verdict = testing::Test::HasFailure() ? "NOT VALID"
                          : !row.Met                  ? "reported"
                          : *row.Met                  ? "met"
                                                      : "MISSED";
    table.Lines.push_back({row.Work, row.Measured, row.Floor, row.Figure, row.Goal, verdict});
}

bool MeasuredApart() {
    if (std::getenv(kRowsVariable)) return false;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string rows = TestFolder() + "Rows.txt";
    std::string commandLine = "bench.exe --gtest_filter=" + std::string(test.test_suite_name()) + "." + test.name();
    SetEnvironmentVariableA(kRowsVariable, rows.c_str());
    STARTUPINFOA startup{.cb = sizeof startup, .dwFlags = STARTF_USESTDHANDLES};
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started;
    const bool ran = CreateProcessA(GetModuleName(nullptr).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                    nullptr, nullptr, &startup, &started);
    SetEnvironmentVariableA(kRowsVariable, nullptr);
    if (!ran) {
        ADD_FAILURE() << "The measuring process did not start: " << GetLastError();
        return true;
    }
    const TKernelHandle process(started.hProcess), thread(started.hThread);
    WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u) << "of the process that measured";
    const TStringList lines(FileExists(rows) ? ReadFileToStr(rows) : "");
    EXPECT_GT(lines.Count(), 0) << "The process that measured gave no rows";
    constexpr int kCells = Cells().size();
    for (int first = 0; first + kCells <= lines.Count(); first += kCells) {
        Cells& cells = table.Lines.emplace_back();
        for (int i = 0; i < kCells; ++i) cells[i] = lines[first + i];
    }
    return true;
}

double Median(std::vector<double> samples) {
    std::ranges::sort(samples);
    return samples.at(samples.size() / 2);
}

std::string DurationText(double seconds) {
    return seconds > 0 && seconds < 1e-3 ? NumberText(seconds * 1e6, 2) + " us" : NumberText(seconds * 1e3, 1) + " ms";
}

std::string NumberText(double number, int decimals) {
    return FloatToFixed(number, decimals, '.');
}
