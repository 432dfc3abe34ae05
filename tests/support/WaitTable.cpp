#include "tests/support/WaitTable.h"

#include "tests/support/HostTimer.h"

using namespace testing;

void PrintTo(const SlowAnswer& row, std::ostream* out) {
    *out << row.Data.Protocol;
}

TEST_P(WaitTable, EndsInTimeBehindTheHostsWindows) {
    const SlowAnswer& row = GetParam();
    const DWORD answerMs = row.AnswerAfter ? 2000 : 0;
    // The host's handler may hold each look at the clock back by its own length; the rest is for a busy machine.
    constexpr DWORD kSlackMs = 1500;
    JoinedDriver joined(row.Data);
    OutsideSystem& outside = joined.Outside();
    const TOwner<HWND, DestroyWindow> till(
        CreateWindowA("STATIC", "Касса", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr));
    outside.Arrange(Behaviour::Approves);
    if (row.AnswerAfter) row.AnswerAfter(joined.Host(), outside, answerMs);

    std::vector<bool> enabled;
    DWORD took = 0;
    {
        HostTimer timer(
            HostTimer::kSlowPeriodMs, [&] { enabled.push_back(IsWindowEnabled(till.Get())); }, HostTimer::kSlowBusyMs);
        timer.StopAfter(20'000);
        const DWORD start = GetTickCount();
        EXPECT_EQ(outside.Pay(), 0) << joined.Host().Description();
        took = GetTickCount() - start;
    }
    EXPECT_GE(took + 100, answerMs) << "The answer did not come late";
    EXPECT_LT(took, answerMs + row.MoreMs + kSlackMs);
    EXPECT_THAT(enabled,
                AllOf(SizeIs(Ge(std::max<size_t>(1, std::max(answerMs, row.MoreMs) / (2 * HostTimer::kSlowBusyMs)))),
                      Each(false)))
        << "The host's window took input during the wait";
    EXPECT_TRUE(IsWindowEnabled(till.Get()));
}
