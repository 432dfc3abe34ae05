#include "common/ui/Application.h"

#include <atomic>
#include <string>

#include "common/rtl/Exceptions.h"
#include "common/ui/Form.h"

namespace {

std::atomic<HWND> applicationHandle;

}  // namespace

HWND ApplicationHandle() {
    return applicationHandle;
}

void SetApplicationHandle(HWND window) {
    applicationHandle = window;
}

TFont& DialogFont() {
    static TFont font;
    return font;
}

void ProcessMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && TForm::Dispatch(message)) continue;
    for (const HWND window : ThreadWindows()) {
        if (TForm* form = TForm::FromHandle(window); form && !form->IsModal()) form->RethrowFailure();
    }
}

std::vector<HWND> ThreadWindows() {
    struct TCollector {
        static BOOL CALLBACK Add(HWND window, LPARAM list) noexcept {
            try {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
                return TRUE;
            } catch (const std::bad_alloc&) {
                return FALSE;
            }
        }
    };
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), TCollector::Add, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void RestoreActiveWindow(HWND window) {
    if (IsWindowVisible(window) && IsWindowEnabled(window) &&
        GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        SetActiveWindow(window);
    }
}

TDisabledWindows::TDisabledWindows(HWND except) {
    for (const HWND window : ThreadWindows()) {
        if (window != except && IsWindowVisible(window) && IsWindowEnabled(window)) disabled_.push_back(window);
    }
    for (const HWND window : disabled_) EnableWindow(window, FALSE);
}

TDisabledWindows::~TDisabledWindows() {
    for (const HWND window : disabled_) EnableWindow(window, TRUE);
    RestoreActiveWindow(active_);
}

int MessageBoxModal(std::string_view text, unsigned flags) {
    const HWND owner = TForm::OwnerWindow();
    const TDisabledWindows others;
    // Windows enables the owner when the box closes, also when a form of ours below the box still needs it disabled.
    const bool ownerEnabled = IsWindowEnabled(owner);
    const int result = MessageBoxA(owner, std::string(text).c_str(), kApplicationTitle, flags);
    if (owner) EnableWindow(owner, ownerEnabled);
    return result;
}

void ShowException(const std::exception& failure) {
    if (!dynamic_cast<const EAbort*>(&failure)) MessageBoxModal(failure.what(), MB_OK | MB_ICONSTOP);
}
