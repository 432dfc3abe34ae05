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

// Dispatches what waited in the thread's queue when it was called, then throws what a handler of a modeless form has
// thrown. The host's windows are disabled meanwhile, as behind a wait window.
void ProcessMessages();

// Waits until `object` is signalled or the time is up, dispatching the thread's messages meanwhile, so that the host's
// windows keep answering and its timers keep running. Without an object it waits the whole time. True when the
// object was signalled. It ends on time however busy the queue is: a handler that runs long delays it by its own length
// at most. The host's windows are disabled meanwhile, as behind a wait window, so that no input reaches them in the
// middle of an operation. A WM_QUIT ends the dispatching, not the wait, and is left in the queue for the host. Throws,
// once the wait is over, what a handler of a modeless form has thrown.
bool WaitHandlingMessages(HANDLE object, DWORD milliseconds);

// The calling thread's top-level windows.
std::vector<HWND> ThreadWindows();

// Does nothing unless the window is the calling thread's, visible and enabled.
void RestoreActiveWindow(HWND window);

// While it lives, the thread's other windows are disabled; afterwards the one that was active is active again.
// Each gives back exactly the windows that it disabled, so that they nest.
class TDisabledWindows {
public:
    struct THostOnly {};
    // Only the host's windows, for a wait that shows none of its own: the driver's forms stay as they are, so that a
    // wait inside a wait window leaves that window's button to the cashier.
    static constexpr THostOnly HostOnly{};

    explicit TDisabledWindows(HWND except = nullptr);
    explicit TDisabledWindows(THostOnly);
    TDisabledWindows(const TDisabledWindows&) = delete;
    TDisabledWindows& operator=(const TDisabledWindows&) = delete;
    ~TDisabledWindows();

private:
    HWND active_ = GetActiveWindow();
    std::vector<HWND> disabled_;
    // A wait that disabled nothing leaves the activation alone: it may come many times a second.
    bool restoresAlways_ = true;
};

// Windows' own message box.
int MessageBoxModal(std::string_view text, unsigned flags);
// The standard error box. EAbort shows nothing.
void ShowException(const std::exception& failure);
