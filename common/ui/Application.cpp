#include "common/ui/Application.h"

#include <atomic>
#include <string>

#include "common/rtl/Exceptions.h"
#include "common/ui/Form.h"

namespace {

std::atomic<HWND> applicationHandle;

void RethrowModelessFailures() {
    for (const HWND window : ThreadWindows()) {
        if (TForm* form = TForm::FromHandle(window); form && !form->IsModal()) form->RethrowFailure();
    }
}

bool CameAfter(const MSG& message, DWORD tick) {
    return static_cast<LONG>(message.time - tick) > 0;
}

bool IsSignalled(DWORD woken) {
    return woken == WAIT_OBJECT_0 || woken == WAIT_ABANDONED_0;
}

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
    const TDisabledWindows host(TDisabledWindows::HostOnly);
    // Only what came before the call: a host timer whose handler outlasts its period is always due again, and a queue
    // that never empties would keep the caller here for ever. A message that came later is the last one dispatched.
    const DWORD startedAt = GetTickCount();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && TForm::Dispatch(message)) {
        if (CameAfter(message, startedAt)) break;
    }
    RethrowModelessFailures();
}

bool WaitHandlingMessages(HANDLE object, DWORD milliseconds) {
    const TDisabledWindows host(TDisabledWindows::HostOnly);
    const DWORD count = object ? 1 : 0;
    const DWORD startedAt = GetTickCount();
    const auto left = [&] {
        const DWORD passed = GetTickCount() - startedAt;
        return milliseconds == INFINITE ? INFINITE : passed < milliseconds ? milliseconds - passed : 0;
    };
    bool dispatching = true;
    DWORD woken = WAIT_TIMEOUT;
    while (dispatching) {
        // The object comes before the messages, so a signalled one ends the wait even while the queue is full.
        woken = MsgWaitForMultipleObjectsEx(count, &object, left(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken != WAIT_OBJECT_0 + count) break;
        // One message at a time, then the object and the time again: a host timer whose handler outlasts its period
        // is due again as soon as it returns, and the queue never empties.
        MSG message{.time = startedAt};
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) dispatching = TForm::Dispatch(message);
        // A wait of no time handles what came before it, as ProcessMessages does.
        if (dispatching && left() == 0 && (milliseconds != 0 || CameAfter(message, startedAt))) {
            woken = object ? WaitForSingleObject(object, 0) : WAIT_TIMEOUT;
            break;
        }
    }
    // A WM_QUIT stays in the queue and would wake each wait at once, so the rest of the time passes without messages.
    if (!dispatching || woken == WAIT_FAILED) {
        if (object) {
            woken = WaitForSingleObject(object, left());
        } else {
            Sleep(left());
        }
    }
    RethrowModelessFailures();
    return object && IsSignalled(woken);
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

TDisabledWindows::TDisabledWindows(THostOnly) : restoresAlways_(false) {
    for (const HWND window : ThreadWindows()) {
        if (!TForm::FromHandle(window) && IsWindowVisible(window) && IsWindowEnabled(window))
            disabled_.push_back(window);
    }
    for (const HWND window : disabled_) EnableWindow(window, FALSE);
}

TDisabledWindows::~TDisabledWindows() {
    for (const HWND window : disabled_) EnableWindow(window, TRUE);
    if (restoresAlways_ || !disabled_.empty()) RestoreActiveWindow(active_);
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
