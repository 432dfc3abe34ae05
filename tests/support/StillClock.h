// A clock for the pauses and time-outs of an outside system's loop: time passes only in its pauses and as a test
// spends it, also from a stand-in's thread.
#pragma once

#include <atomic>
#include <vector>

#include "ActiveX/exchange/untOutsidePoll.h"

class StillClock : public TPollClock {
public:
    DWORD Milliseconds() override { return now_; }
    void Pause(DWORD milliseconds) override {
        Pauses.push_back(milliseconds);
        now_ += milliseconds;
    }
    void Spend(DWORD milliseconds) { now_ += milliseconds; }

    std::vector<DWORD> Pauses;

private:
    // Near the wrap of the tick count.
    std::atomic<DWORD> now_ = 0xFFFFFF00;
};
