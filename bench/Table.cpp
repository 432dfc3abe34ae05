#include "bench/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/rtl/Numbers.h"

namespace {

using Cells = std::array<std::string, 6>;

struct Table : testing::Environment {
    void TearDown() override {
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
