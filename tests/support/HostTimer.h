// A timer of the host's thread, such as a till's program keeps for its clock or its queue: its action runs whenever
// that thread handles its messages, also in the middle of the driver's waits.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "common/rtl/Handles.h"

class HostTimer {
public:
    // The action is not entered again while it runs. With `busyMs` each tick takes that long after its action, as a
    // till's timer does that polls a slow device; longer than the period, it is due again whenever it returns, and
    // the thread's queue never empties.
    HostTimer(UINT periodMs, std::function<void()> action, DWORD busyMs = 0);
    // Every 50 ms for 80 ms.
    static constexpr UINT kSlowPeriodMs = 50;
    static constexpr DWORD kSlowBusyMs = 80;
    HostTimer(const HostTimer&) = delete;
    HostTimer& operator=(const HostTimer&) = delete;

    int Ticks() const { return ticks_; }
    // From its own action too.
    void Stop() { KillTimer(window_.Get(), 1); }
    // So that a wait which never sees its end while the timer runs fails its test instead of hanging the run.
    void StopAfter(DWORD milliseconds) { stopAt_ = GetTickCount() + milliseconds; }

private:
    static LRESULT CALLBACK Tick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void()> action_;
    DWORD busyMs_;
    int ticks_ = 0;
    bool running_ = false;
    std::optional<DWORD> stopAt_;
    TOwner<HWND, DestroyWindow> window_;
};
