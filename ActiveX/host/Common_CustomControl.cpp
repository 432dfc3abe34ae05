/*
 * Draws an icon in a raised frame, either on a device context that the caller gives or in a child
 * window that repaints itself. CreateHandle ties the window to its object through the window's
 * user data, where WindowProc finds it. WM_NCDESTROY clears window_, so the object learns of the
 * window's end even when the parent caused it.
 */
#include "ActiveX/host/Common_CustomControl.h"

#include "common/rtl/Exceptions.h"

namespace {

constexpr char kClassName[] = "TSmCustomControl";
constexpr int kIconSize = 48;

}  // namespace

TSmCustomControl::TSmCustomControl()
    : icon_(static_cast<HICON>(LoadImageA(ThisModule(), "MAINICON", IMAGE_ICON, kIconSize, kIconSize, 0))) {}

void TSmCustomControl::CreateHandle(HWND parent, const RECT& bounds) {
    const WNDCLASSA windowClass{.lpfnWndProc = WindowProc,
                                .hInstance = ThisModule(),
                                .hCursor = LoadCursor(nullptr, IDC_ARROW),
                                .lpszClassName = kClassName};
    // Fails when another control has registered it, which serves as well.
    RegisterClassA(&windowClass);
    // The rectangle holds edges but the call wants a size: {10, 20, 74, 84} gives a window of 64
    // by 64 at (10, 20).
    window_ =
        CreateWindowA(kClassName, "", WS_CHILD | WS_CLIPSIBLINGS, bounds.left, bounds.top, bounds.right - bounds.left,
                      bounds.bottom - bounds.top, parent, nullptr, ThisModule(), nullptr);
    if (!window_) RaiseLastError();
    // Messages sent during creation arrive before this, find no object and get the default
    // handling.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TSmCustomControl::DestroyHandle() {
    // WM_NCDESTROY arrives before DestroyWindow returns, so window_ is null afterwards and a
    // second call skips this.
    if (window_) DestroyWindow(window_);
    // Windows keeps a library's classes after it is unloaded. This succeeds once the last window is gone.
    UnregisterClassA(kClassName, ThisModule());
}

void TSmCustomControl::Paint(HDC dc, RECT bounds) const {
    const int saved = SaveDC(dc);
    // BF_ADJUST shrinks `bounds` to the inside of the edge, so the clipping and the icon below
    // stay off the frame: {0, 0, 64, 64} becomes {1, 1, 63, 63}.
    DrawEdge(dc, &bounds, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE | BF_ADJUST);
    // The icon keeps its 48 pixels at any control size, so in a small control only this clip keeps
    // it from covering the frame. RestoreDC then gives the caller back its own clipping.
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    DrawIconEx(dc, bounds.left, bounds.top, icon_.Get(), kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    RestoreDC(dc, saved);
}

LRESULT CALLBACK TSmCustomControl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (auto* control = reinterpret_cast<TSmCustomControl*>(GetWindowLongPtrA(window, GWLP_USERDATA))) {
        switch (message) {
            case WM_PAINT: {
                RECT client;
                GetClientRect(window, &client);
                PAINTSTRUCT paint;
                control->Paint(BeginPaint(window, &paint), client);
                EndPaint(window, &paint);
                return 0;
            }
            // The frame follows the edges, so a resize makes the whole picture stale, not just the
            // uncovered strip. The default handling must still run, as it sends WM_SIZE and
            // WM_MOVE.
            case WM_WINDOWPOSCHANGED: InvalidateRect(window, nullptr, FALSE); break;
            case WM_NCDESTROY: control->window_ = nullptr; break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
