/*
 * Runs one payment per table row while a busy host timer keeps ticking, then checks its length and
 * whether a visible window stayed disabled throughout. WatchTheTill opens that window, runs the
 * wait it is handed and returns a record. The test alone judges the record.
 */
#include "tests/support/WaitTable.h"

#include "tests/support/HostTimer.h"

using namespace testing;

WatchedTill WatchTheTill(const std::function<void()>& wait) {
    const TOwner<HWND, DestroyWindow> till(
        CreateWindowA("STATIC", "Касса", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr));
    WatchedTill watched;
    {
        // Writes into `watched` by reference, so the inner block ends the timer's life before the
        // last look and the return.
        HostTimer timer(
            HostTimer::kSlowPeriodMs, [&] { watched.Enabled.push_back(IsWindowEnabled(till.Get())); },
            HostTimer::kSlowBusyMs);
        timer.StopAfter(20'000);
        const DWORD start = GetTickCount();
        wait();
        // Unsigned subtraction stays right even if the tick count wraps during the wait.
        watched.TookMs = GetTickCount() - start;
    }
    watched.EnabledAfter = IsWindowEnabled(till.Get());
    return watched;
}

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
    outside.Arrange(Behaviour::Approves);
    if (row.AnswerAfter) row.AnswerAfter(joined.Host(), outside, answerMs);
    const WatchedTill till = WatchTheTill([&] { EXPECT_EQ(outside.Pay(), 0) << joined.Host().Description(); });
    const DWORD took = till.TookMs;
    const std::vector<bool>& enabled = till.Enabled;
    // The 100 ms allow for coarse ticks: with answerMs 2000, 1900 passes.
    EXPECT_GE(took + 100, answerMs) << "The answer did not come late";
    EXPECT_LT(took, answerMs + row.MoreMs + kSlackMs);
    // At least one look is required, since Each(false) also holds for an empty list.
    EXPECT_THAT(enabled,
                AllOf(SizeIs(Ge(std::max<size_t>(1, std::max(answerMs, row.MoreMs) / (2 * HostTimer::kSlowBusyMs)))),
                      Each(false)))
        << "The host's window took input during the wait";
    EXPECT_TRUE(till.EnabledAfter);
}
