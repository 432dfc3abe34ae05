// Refreshes the catalogue of providers in the background.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include "common/comm/CUThreads.h"

// Its destruction ends the wait at once, but waits for a refresh that is running.
class TPinPayThread {
public:
    using TPeriod = std::chrono::milliseconds;

    // `refresh` runs in the thread, after each period that passes without a Wake.
    TPinPayThread(std::function<void()> refresh, TPeriod period);
    ~TPinPayThread();

    // The period for the setting: at least five minutes, and at most what Windows can wait for.
    static TPeriod PeriodOf(int minutes);
    // Counts from the next wait.
    void SetPeriod(TPeriod period) { periodMs_ = period.count(); }
    // Starts the period again.
    void Wake() { wake_.SetEvent(); }

private:
    void Execute();
    void Refresh() const;

    std::function<void()> refresh_;
    std::atomic<DWORD> periodMs_;
    TIpcSimpleEvent wake_;
    TCustomThread thread_{[this] { Execute(); }};
};
