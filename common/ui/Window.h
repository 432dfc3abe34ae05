// The object behind a window. It takes over a window of one of Windows' own classes: we register none, so nothing
// is left behind when the library is unloaded, and several copies of it do not meet.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct TMessage {
    UINT Id;
    WPARAM WParam;
    LPARAM LParam;
};

// Sees a window's messages first; it answers one, or gives nothing to pass it on.
using TWindowProcHook = std::function<std::optional<LRESULT>(const TMessage&)>;

class TWindow {
public:
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;
    virtual ~TWindow();

    // Nothing for a window that is not of this copy of the library.
    static TWindow* FromHandle(HWND window);

    // Null once Windows has destroyed the window along with its parent or owner.
    HWND Handle() const { return handle_; }
    LRESULT Send(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void AttachWindowProcHook(TWindowProcHook hook) { hook_ = std::move(hook); }

    std::string Text() const;
    virtual void SetText(std::string_view text);
    // The window's own state, whatever its parent's is.
    bool Visible() const { return HasStyle(WS_VISIBLE); }
    bool Enabled() const { return !HasStyle(WS_DISABLED); }
    bool HasStyle(DWORD style) const { return GetWindowLongA(handle_, GWL_STYLE) & style; }
    void SetStyle(DWORD style, bool on = true);
    SIZE Size() const;
    SIZE ClientSize() const;

protected:
    // Throws the last error for a null handle.
    explicit TWindow(HWND handle);

    virtual LRESULT WndProc(const TMessage& message);
    // Called inside the catch block for whatever WndProc has thrown.
    virtual void HandleFailure() noexcept = 0;
    // No message reaches the object afterwards.
    void StopListening();

private:
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR self);

    HWND handle_;
    TWindowProcHook hook_;
};

SIZE WindowSize(HWND window);
SIZE ScreenSize();
// The primary monitor less the task bar, as it was when first asked for.
const RECT& WorkAreaRect();
void CenterWindow(HWND window, const RECT& area);
void CenterWindowOnScreen(HWND window);
