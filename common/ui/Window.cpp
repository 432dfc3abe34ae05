#include "common/ui/Window.h"

#include <commctrl.h>

#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Handles.h"

namespace {

// The window property that holds the object, under a name of this copy of the library. GetWindowSubclass would do, but
// the common controls of version 5 export it by number only: a host without a manifest could not load us.
const char* ObjectProperty() {
    static const std::string name = Format("Remitra%x", reinterpret_cast<UINT_PTR>(ThisModule()));
    return name.c_str();
}

}  // namespace

TWindow::TWindow(HWND handle) : handle_(handle) {
    if (!handle_) RaiseLastError();
    if (!SetPropA(handle_, ObjectProperty(), this) ||
        !SetWindowSubclass(handle_, Procedure, 0, reinterpret_cast<DWORD_PTR>(this))) {
        DestroyWindow(handle_);
        RaiseOSError({}, ERROR_NOT_ENOUGH_MEMORY);
    }
}

TWindow::~TWindow() {
    StopListening();
    if (handle_) DestroyWindow(handle_);
}

void TWindow::StopListening() {
    if (!handle_) return;
    RemoveWindowSubclass(handle_, Procedure, 0);
    RemovePropA(handle_, ObjectProperty());
}

TWindow* TWindow::FromHandle(HWND window) {
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
    return static_cast<TWindow*>(GetPropA(window, ObjectProperty()));
}

LRESULT CALLBACK TWindow::Procedure(HWND handle, UINT id, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    TWindow& window = *reinterpret_cast<TWindow*>(self);
    if (id == WM_NCDESTROY) {
        window.StopListening();
        window.handle_ = nullptr;
        return DefSubclassProc(handle, id, wParam, lParam);
    }
    try {
        const TMessage message{id, wParam, lParam};
        const auto answer = window.hook_ ? window.hook_(message) : std::nullopt;
        return answer ? *answer : window.WndProc(message);
    } catch (...) {
        window.HandleFailure();
        return 0;
    }
}

LRESULT TWindow::WndProc(const TMessage& message) {
    return DefSubclassProc(handle_, message.Id, message.WParam, message.LParam);
}

LRESULT TWindow::Send(UINT id, WPARAM wParam, LPARAM lParam) const {
    return SendMessageA(handle_, id, wParam, lParam);
}

std::string TWindow::Text() const {
    std::string text(GetWindowTextLengthA(handle_) + 1, '\0');
    text.resize(GetWindowTextA(handle_, text.data(), text.size()));
    return text;
}

void TWindow::SetText(std::string_view text) {
    SetWindowTextA(handle_, std::string(text).c_str());
}

void TWindow::SetStyle(DWORD style, bool on) {
    const DWORD others = GetWindowLongA(handle_, GWL_STYLE) & ~style;
    SetWindowLongA(handle_, GWL_STYLE, on ? others | style : others);
}

SIZE TWindow::Size() const {
    return WindowSize(handle_);
}

SIZE TWindow::ClientSize() const {
    RECT area{};
    GetClientRect(handle_, &area);
    return {area.right, area.bottom};
}

SIZE WindowSize(HWND window) {
    RECT area{};
    GetWindowRect(window, &area);
    return {area.right - area.left, area.bottom - area.top};
}

SIZE ScreenSize() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

const RECT& WorkAreaRect() {
    static const RECT workArea = [] {
        RECT area{0, 0, ScreenSize().cx, ScreenSize().cy};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        return area;
    }();
    return workArea;
}

void CenterWindow(HWND window, const RECT& area) {
    const SIZE size = WindowSize(window);
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - size.cx) / 2,
                 area.top + (area.bottom - area.top - size.cy) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CenterWindowOnScreen(HWND window) {
    CenterWindow(window, {0, 0, ScreenSize().cx, ScreenSize().cy});
}
