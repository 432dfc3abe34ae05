// Gives the foreground back to the window that had it. An outside program or library may bring a window of its own
// to the front and leave it there, and the host's operator would then type into it.
#pragma once

#include <windows.h>

class TForegroundGuard {
public:
    TForegroundGuard() : window_(GetForegroundWindow()) {}
    TForegroundGuard(const TForegroundGuard&) = delete;
    TForegroundGuard& operator=(const TForegroundGuard&) = delete;
    // Also when the scope is left by an exception.
    ~TForegroundGuard();

private:
    HWND window_;
};
