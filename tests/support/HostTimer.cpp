/*
 * Runs an action on the creating thread through WM_TIMER messages to a message-only window, so a
 * nested message loop drives it too. The constructor stores `this` in the window before it
 * installs Tick, which reads the pointer back to find its timer.
 */
#include "tests/support/HostTimer.h"

#include <gtest/gtest.h>

#include <exception>
#include <utility>

#include "common/rtl/ScopeExit.h"

HostTimer::HostTimer(UINT periodMs, std::function<void()> action, DWORD busyMs)
    : action_(std::move(action)),
      busyMs_(busyMs),
      window_(CreateWindowA("Message", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {
    SetWindowLongPtrA(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Tick));
    SetTimer(window_.Get(), 1, periodMs, nullptr);
}

LRESULT CALLBACK HostTimer::Tick(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return DefWindowProcA(window, message, wParam, lParam);
    auto& timer = *reinterpret_cast<HostTimer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The signed difference holds across the wrap of the tick count: at 0xFFFFFFF0 with a stop at
    // 0x10 it is -32, so not yet due.
    if (timer.stopAt_ && static_cast<LONG>(GetTickCount() - *timer.stopAt_) > 0) {
        timer.Stop();
        return 0;
    }
    // A tick that arrives while the action handles messages is dropped and not counted.
    if (std::exchange(timer.running_, true)) return 0;
    const ScopeExit done([&] { timer.running_ = false; });
    ++timer.ticks_;
    const DWORD startedAt = GetTickCount();
    try {
        if (timer.action_) timer.action_();
        if (const DWORD spent = GetTickCount() - startedAt; spent < timer.busyMs_) Sleep(timer.busyMs_ - spent);
    } catch (const std::exception& failure) {
        ADD_FAILURE() << "The host's timer failed: " << failure.what();
    }
    return 0;
}
