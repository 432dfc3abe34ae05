// What repeated work leaves behind, and the size of the library.
#include <cstdio>
#include <cstdlib>

#include "bench/Calls.h"
#include "bench/Outside.h"
#include "bench/Table.h"
#include "common/KmxFileUtils.h"
#include "common/KmxSysInfo.h"
#include "common/rtl/Format.h"
#include "tests/support/Image.h"
#include "tests/support/Usage.h"

namespace {

constexpr int kMegabyte = 1024 * 1024;

std::string UsageText(const Usage& usage) {
    return Format("%d/%d/%d/%d, %d KB", usage.Handles, usage.GdiObjects, usage.MenusAndIcons, usage.Windows,
                  usage.HeapBytes / 1024);
}

// The work is named with the time that the repetitions took.
void MeasureGrowth(const std::string& work, int count, auto&& repeat) {
    // What is made once and kept, here or in Windows, is no growth.
    for (int i = 0; i < 3; ++i) repeat();
    const Usage before = MeasureUsage();
    const auto handlesBefore = KernelHandleTypes();
    const double start = HighResolutionMs();
    for (int i = 0; i < count; ++i) repeat();
    const double seconds = (HighResolutionMs() - start) / 1000;
    const Usage after = MeasureUsage();
    // Where handles grew, which they are, to tell whose they may be.
    if (after.Handles > before.Handles) {
        for (const auto& [handle, type] : KernelHandleTypes()) {
            if (!handlesBefore.contains(handle) || handlesBefore.at(handle) != type) {
                std::printf("%s: a new kernel handle %#x, %s\n", work.c_str(), handle, type.c_str());
            }
        }
    }

    const Usage growth{.HeapBytes = after.HeapBytes - before.HeapBytes,
                       .Handles = after.Handles - before.Handles,
                       .GdiObjects = after.GdiObjects - before.GdiObjects,
                       .MenusAndIcons = after.MenusAndIcons - before.MenusAndIcons,
                       .Windows = after.Windows - before.Windows};
    const bool steady = std::max({growth.Handles, growth.GdiObjects, growth.MenusAndIcons, growth.Windows}) <= 0;
    AddRow({Format("%s, in %s s", work, NumberText(seconds, 0)), UsageText(after), UsageText(before), UsageText(growth),
            "0/0/0/0, < 1 MB", steady && growth.HeapBytes < kMegabyte});
}

void OpenForm(Driver& driver) {
    driver.Operator.Expect("Сбербанк").Press("OK");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
}

}  // namespace

TEST(Growth, Sales) {
    const auto bank = InstallSberbank();
    Driver driver(kSberbank);
    MeasureGrowth("10,000 sales", 10'000, BoundCalls(driver.Object(), SberbankSale(driver)));
}

TEST(Growth, Forms) {
    Driver driver(kSberbank);
    MeasureGrowth("200 openings of a form", 200, [&] { OpenForm(driver); });
}

TEST(Growth, Loads) {
    const auto system = HoldImports();
    const auto bank = InstallSberbank();
    MeasureGrowth("200 loads, each with a form, an exception and a sale", 200, [] {
        {
            Driver driver(kSberbank);
            OpenForm(driver);
            EXPECT_NE(driver.TrySet("Sum", -1.0), 0);
            SberbankSale(driver);
        }
        EXPECT_FALSE(GetModuleHandleA(Library::Path().c_str()));
    });
}

namespace {

class OutsideGrowth : public testing::TestWithParam<OutsideKind> {};

// REMITRA_BENCH_OPERATIONS sets another count, for a kind whose operations take seconds each; the row names it.
int OperationCount() {
    const char* count = std::getenv("REMITRA_BENCH_OPERATIONS");
    return count ? std::max(1, std::atoi(count)) : 10'000;
}

}  // namespace

TEST_P(OutsideGrowth, Operations) {
    if (GetParam().Apart && MeasuredApart()) return;
    const auto outside = GetParam().Connect(0);
    BoundCalls operation(outside->Device.Object(), WholeOperation(*outside));
    const int count = OperationCount();
    MeasureGrowth(Format("%d operations: %s", count, GetParam().Text.c_str()), count,
                  [&] { RunOperation(*outside, operation); });
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutsideGrowth, testing::ValuesIn(OutsideKinds()),
                         [](const auto& kind) { return kind.param.Name; });

TEST(Size, StrippedLibrary) {
    constexpr int kGoalMegabytes = 4;
    const double megabytes = double(ReadFileToStr(GetModulePath() + "Stripped.dll").size()) / kMegabyte;
    const std::string size = NumberText(megabytes, 2) + " MB";
    AddRow({"the stripped library", size, "", size, Format("<= %d MB", kGoalMegabytes), megabytes <= kGoalMegabytes});
}
