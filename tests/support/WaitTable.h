// What every protocol whose wait for its outside system handles the host's messages must do while a host's timer is
// always due again (its handler outlasts its period, as a till's that polls a slow device): the payment still ends in
// time, and the host's windows stand disabled behind the wait throughout, as behind a wait window, and are enabled
// again afterwards. A protocol supplies its table data and a way to make its stand-in's approval come late, and joins
// with JOIN_WAIT_TABLE.
#pragma once

#include <windows.h>

#include "tests/support/FailureTable.h"

struct SlowAnswer {
    ProtocolData Data;
    // After Arrange(Approves): the approval of the next payment comes only after this long, and the driver waits for
    // it.
    std::function<void(Driver&, OutsideSystem&, DWORD milliseconds)> AnswerAfter;
    // The protocol's own waits on top of the answer's: a poll's period, a pause before its first call.
    DWORD MoreMs = 0;
};

class WaitTable : public testing::TestWithParam<SlowAnswer> {};

// What a window of the till's own showed while `wait` ran under a host's timer that is always due again: its enabled
// state at each of the timer's ticks, and after.
struct WatchedTill {
    std::vector<bool> Enabled;
    DWORD TookMs = 0;
    bool EnabledAfter = false;
};
WatchedTill WatchTheTill(const std::function<void()>& wait);

void PrintTo(const SlowAnswer& row, std::ostream* out);

#define JOIN_WAIT_TABLE(name, row) INSTANTIATE_TEST_SUITE_P(name, WaitTable, testing::Values(row))
