// Makes one top-level window and ends: tools/with-wine runs it once before the tests, so that a Wine that can make
// no window (no display driver loaded) stops the run with that reason, instead of every test that opens one failing.
//   window_check          exit status 0 when a window could be made
#include <windows.h>

#include <cstdio>

int main() {
    const HWND window = CreateWindowExA(0, "STATIC", "window check", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    if (!window) {
        std::printf("No window can be made (Windows error %lu): Wine has loaded no display driver.\n", GetLastError());
        return 1;
    }
    DestroyWindow(window);
    return 0;
}
