#include "common/comm/CUThreads.h"

#include <process.h>

#include <mutex>

#include "common/KmxLog.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/ScopeExit.h"

namespace {

constexpr char kWindowClass[] = "TBProcWindow";
constexpr UINT kSynchronizeMessage = 0x8FFF;

// Keeps one thread from unregistering the class while another is about to create a window of it.
auto LockWindowClass() {
    static constinit SRWLOCK lock = SRWLOCK_INIT;
    AcquireSRWLockExclusive(&lock);
    return ScopeExit([] { ReleaseSRWLockExclusive(&lock); });
}

HWND CreateHiddenWindow() {
    const auto locked = LockWindowClass();
    // The class belongs to this copy of the library, and points at none of its code.
    const WNDCLASSA windowClass{
        .lpfnWndProc = DefWindowProcA, .hInstance = ThisModule(), .lpszClassName = kWindowClass};
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowA(kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
    if (!window) RaiseLastError();
    return window;
}

void TakeSentMessages() {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

void LogFailureOf(const char* where, const std::function<void()>& action) noexcept {
    try {
        action();
    } catch (const std::exception& error) {
        LogWrite(true, true, Format("%s: Exception: %s", where, error.what()));
    } catch (...) {
        LogWrite(true, true, Format("%s: Exception.", where));
    }
}

TIpcSimpleEvent::TIpcSimpleEvent() : handle_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    if (!handle_) RaiseLastError();
}

TWaitResult TIpcSimpleEvent::WaitFor(DWORD milliseconds) const {
    switch (WaitForSingleObject(Handle(), milliseconds)) {
        case WAIT_OBJECT_0: return TWaitResult::Signaled;
        case WAIT_TIMEOUT: return TWaitResult::Timeout;
        case WAIT_ABANDONED: return TWaitResult::Abandoned;
        default: return TWaitResult::Error;
    }
}

TThreadWindow::TThreadWindow() : window_(CreateHiddenWindow()) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
}

TThreadWindow::~TThreadWindow() {
    // Only its own thread can destroy a window. From another one it is left to close itself, without our code.
    SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
    if (!DestroyWindow(window_)) PostMessageA(window_, WM_CLOSE, 0, 0);
    const auto locked = LockWindowClass();
    // Succeeds with the last window.
    UnregisterClassA(kWindowClass, ThisModule());
}

void TThreadWindow::Send(std::function<void()> method) {
    {
        const std::lock_guard locked(lock_);
        methods_.push_back(std::move(method));
    }
    SendNotifyMessageA(window_, kSynchronizeMessage, 0, 0);
}

std::function<void()> TThreadWindow::TakeMethod() {
    const std::lock_guard locked(lock_);
    if (methods_.empty()) return {};
    auto method = std::move(methods_.front());
    methods_.erase(methods_.begin());
    return method;
}

LRESULT CALLBACK TThreadWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kSynchronizeMessage) return DefWindowProcA(window, message, wParam, lParam);
    auto* const self = reinterpret_cast<TThreadWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (const auto method = self->TakeMethod()) LogFailureOf("TThreadWindow", method);
    return 0;
}

TCustomThread::~TCustomThread() {
    Terminate();
    WaitFor();
}

void TCustomThread::Start() {
    // Suspended, so that the thread finds its own handle in place.
    handle_.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr)));
    if (!handle_) RaiseLastError();
    ResumeThread(handle_.Get());
}

unsigned __stdcall TCustomThread::ThreadProc(void* self) {
    auto& thread = *static_cast<TCustomThread*>(self);
    LogFailureOf("TCustomThread", thread.execute_);
    if (thread.OnTerminate) LogFailureOf("TCustomThread", [&] { thread.window_.Send(thread.OnTerminate); });
    return thread.ReturnValue;
}

void TCustomThread::SetPriority(TPriority priority) {
    SetThreadPriority(handle_.Get(), static_cast<int>(priority));
}

DWORD TCustomThread::WaitFor() {
    const HANDLE thread = handle_.Get();
    for (bool running = thread != nullptr; running; TakeSentMessages()) {
        running = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1;
    }
    return ReturnValue;
}

void TCustomThread::Synchronize(std::function<void()> method) {
    struct Call {
        TIpcSimpleEvent Done;
        std::exception_ptr Failure;
    };
    const auto call = std::make_shared<Call>();
    window_.Send([this, call, method = std::move(method)] {
        try {
            if (!Terminated()) method();
        } catch (...) {
            call->Failure = std::current_exception();
        }
        call->Done.SetEvent();
    });
    if (Await(call->Done.Handle()) && call->Failure) std::rethrow_exception(call->Failure);
}

bool TCustomThread::Await(HANDLE object) const {
    const HANDLE objects[] = {terminated_.Handle(), object};
    const DWORD result = WaitForMultipleObjects(std::size(objects), objects, FALSE, INFINITE);
    return result == WAIT_OBJECT_0 + 1 || result == WAIT_ABANDONED_0 + 1;
}
