// A timer of the host's thread, such as a till's program keeps for its clock or its queue: its action runs whenever
// that thread handles its messages, also in the middle of the driver's waits.
#pragma once

#include <windows.h>

#include <functional>

#include "common/rtl/Handles.h"

class HostTimer {
public:
    // The action is not entered again while it runs.
    HostTimer(UINT periodMs, std::function<void()> action);
    HostTimer(const HostTimer&) = delete;
    HostTimer& operator=(const HostTimer&) = delete;

    int Ticks() const { return ticks_; }

private:
    static LRESULT CALLBACK Tick(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void()> action_;
    int ticks_ = 0;
    bool running_ = false;
    TOwner<HWND, DestroyWindow> window_;
};
