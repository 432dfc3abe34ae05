/*
 * Tests PollOutside, which asks a question at a fixed period until the answer is final or time
 * runs out, and RunAside, which runs a call on another thread. StillClock replaces real time in
 * the first tests, so rounds and pauses can be counted exactly. The last two use real time and a
 * HostTimer to show that the host's timers go on firing.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <vector>

#include "ActiveX/exchange/untOutsidePoll.h"
#include "tests/support/HostTimer.h"
#include "tests/support/OwnLog.h"
#include "tests/support/Results.h"
#include "tests/support/StillClock.h"

using namespace testing;

namespace {

constexpr int kLibraryFailure = -2001;

// Sorts the answers three ways: 6 means ask again, zero or below ends the poll and is returned,
// anything else goes to Fail, which throws.
TOutsidePoll Poll(int timeoutSeconds, DWORD periodMs) {
    return {.Name = "Lib.WaitResponse",
            .TimeoutSeconds = timeoutSeconds,
            .PeriodMs = periodMs,
            .Waiting = 6,
            .Ready = [](int answer) { return answer <= 0; },
            .Fail = [](int) { throw EErrorDrv(kLibraryFailure); }};
}

}  // namespace

TEST(OutsidePoll, AsksEachPeriodUntilReadyFailedOrTimedOut) {
    const struct {
        std::vector<int> Answers;  // The last one is repeated.
        int TimeoutSeconds;
        DWORD PeriodMs, CostMs;
        int Result;
        // Counts the asks. With a cost of 300 ms and a period of 100, the answers arrive at 300,
        // 700 and 1100 ms, so the one-second limit ends the third round. A timeout of 0 still
        // allows one ask.
        size_t Rounds;
    } cases[] = {
        {{6, 6, 0}, 5, 100, 0, 0, 3},
        {{6, -3}, 5, 100, 0, -3, 2},
        {{6, 3}, 5, 100, 0, kLibraryFailure, 2},
        // Rounds at 0, 250, ... 2000 ms: the last one has seen two whole seconds pass.
        {{6}, 2, 250, 0, kResultTimeout, 9},
        {{6}, 1, 100, 300, kResultTimeout, 3},
        {{6}, 0, 100, 0, kResultTimeout, 1},
    };
    for (const auto& row : cases) {
        StillClock clock;
        size_t rounds = 0;
        const auto ask = [&] {
            clock.Spend(row.CostMs);
            return row.Answers[std::min(rounds++, row.Answers.size() - 1)];
        };
        int result = 0;
        const int code = CodeOf([&] { result = PollOutside(Poll(row.TimeoutSeconds, row.PeriodMs), ask, clock); });
        EXPECT_EQ(code == 0 ? result : code, row.Result) << rounds;
        EXPECT_EQ(rounds, row.Rounds);
        // No pause follows the last round.
        EXPECT_THAT(clock.Pauses, AllOf(SizeIs(rounds - 1), Each(row.PeriodMs)));
    }
}

TEST(OutsidePoll, LogsEachRoundAndNamesTheTimeout) {
    const OwnLog log;
    StillClock clock;
    TOutsidePoll poll = Poll(1, 600);
    // A failure that lets the answer pass still ends with the time.
    poll.Fail = [](int) {};
    try {
        PollOutside(
            poll, [] { return 3; }, clock);
        FAIL();
    } catch (const EErrorDrv& failure) {
        EXPECT_EQ(failure.Code, kResultTimeout);
        EXPECT_EQ(failure.Description, "Превышен таймаут ожидания ответа от АС");
    }
    // Rounds fall at 0, 600 and 1200 ms, with two pauses between.
    EXPECT_EQ(clock.Pauses.size(), 2u);
    EXPECT_THAT(log.Text(), HasSubstr("Lib.WaitResponse(1) = 3\r\n"));
}

TEST(OutsidePoll, TheSystemClockPausesForRealAndTheHostsTimersRunMeanwhile) {
    const HostTimer timer(20, [] {});
    int rounds = 0;
    const DWORD startedAt = GetTickCount();
    EXPECT_EQ(PollOutside(Poll(5, 300), [&] { return ++rounds < 3 ? 6 : 0; }), 0);
    // Two pauses make 600 ms; the margin of 10 covers the coarse steps of the tick count.
    EXPECT_GE(GetTickCount() - startedAt, 590u);
    EXPECT_GE(timer.Ticks(), 5);
}

TEST(OutsidePoll, AsideTheCallBlocksAnotherThreadAndItsFailureComesBack) {
    const DWORD host = GetCurrentThreadId();
    DWORD worker = 0;
    std::atomic<bool> ended = false;
    int ticksMeanwhile = 0;
    // Ticks after the call has ended are not counted, so the total shows that timers ran during
    // the sleep. The flag is atomic because the worker sets it while the timer reads it.
    const HostTimer timer(20, [&] { ticksMeanwhile += ended ? 0 : 1; });
    RunAside([&] {
        worker = GetCurrentThreadId();
        Sleep(300);
        ended = true;
    });
    EXPECT_TRUE(ended);
    EXPECT_NE(worker, host);
    EXPECT_GE(ticksMeanwhile, 5);

    EXPECT_EQ(CodeOf([] { RunAside([] { throw EErrorDrv(kResultTimeout); }); }), kResultTimeout);
}
