// What the driver's windows share: the host's window, their title and font, and the message pump.
#pragma once

#include <windows.h>

#include <exception>
#include <string_view>
#include <vector>

#include "common/ui/Font.h"

inline constexpr char kApplicationTitle[] = "Драйвер платёжных систем";

// The host's window, which owns ours.
HWND ApplicationHandle();
void SetApplicationHandle(HWND window);

// A form takes a copy when it is created.
TFont& DialogFont();

// Dispatches what waits in the thread's queue, then throws what a handler of a modeless form has thrown.
void ProcessMessages();

// Waits until `object` is signalled or the time is up, dispatching the thread's messages meanwhile, so that the host's
// windows keep answering and its timers keep running. Without an object it waits the whole time. True when the
// object was signalled. A WM_QUIT ends the dispatching, not the wait, and is left in the queue for the host. Throws,
// once the wait is over, what a handler of a modeless form has thrown.
bool WaitHandlingMessages(HANDLE object, DWORD milliseconds);

// The calling thread's top-level windows.
std::vector<HWND> ThreadWindows();

// Does nothing unless the window is the calling thread's, visible and enabled.
void RestoreActiveWindow(HWND window);

// While it lives, the thread's other windows are disabled; afterwards the one that was active is active again.
class TDisabledWindows {
public:
    explicit TDisabledWindows(HWND except = nullptr);
    TDisabledWindows(const TDisabledWindows&) = delete;
    TDisabledWindows& operator=(const TDisabledWindows&) = delete;
    ~TDisabledWindows();

private:
    HWND active_ = GetActiveWindow();
    std::vector<HWND> disabled_;
};

// Windows' own message box.
int MessageBoxModal(std::string_view text, unsigned flags);
// The standard error box. EAbort shows nothing.
void ShowException(const std::exception& failure);
