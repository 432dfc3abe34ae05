// The devices' threads: an event, and a worker that can have a method run in the thread that created it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "common/rtl/Handles.h"

enum class TWaitResult { Signaled, Timeout, Abandoned, Error };

// A manual-reset event, not signalled at first.
class TIpcSimpleEvent {
public:
    TIpcSimpleEvent();

    HANDLE Handle() const { return handle_.Get(); }
    void SetEvent() { ::SetEvent(Handle()); }
    void ResetEvent() { ::ResetEvent(Handle()); }
    TWaitResult WaitFor(DWORD milliseconds) const;

private:
    TKernelHandle handle_;
};

// A hidden window that runs methods in the thread that created it, whenever that thread takes sent messages.
class TThreadWindow {
public:
    TThreadWindow();
    TThreadWindow(const TThreadWindow&) = delete;
    TThreadWindow& operator=(const TThreadWindow&) = delete;
    // Methods that have not run yet are dropped.
    ~TThreadWindow();

    // Does not wait for the method, which may destroy the window.
    void Send(std::function<void()> method);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::function<void()> TakeMethod();

    HWND window_ = nullptr;
    TCriticalSection lock_;
    std::vector<std::function<void()>> methods_;
};

// Destroying it waits for the thread, so it must never belong to a static object: those die under the loader lock.
// Declare it after the members that `execute` uses.
class TCustomThread final {
public:
    enum class TPriority { Idle = -15, Lowest = -2, Lower, Normal, Higher, Highest, TimeCritical = 15 };

    explicit TCustomThread(std::function<void()> execute) : execute_(std::move(execute)) {}
    ~TCustomThread();

    // Runs in the creating thread when `execute` has ended.
    std::function<void()> OnTerminate;
    DWORD ReturnValue = 0;

    // Call it once, when the owner is whole.
    void Start();
    void SetPriority(TPriority priority);
    // Asks the thread to end, and ends the waits below.
    void Terminate() { terminated_.SetEvent(); }
    bool Terminated() const { return terminated_.WaitFor(0) == TWaitResult::Signaled; }
    bool IsCurrent() const { return GetThreadId(handle_.Get()) == GetCurrentThreadId(); }
    // Takes sent messages while it waits for the end; returns ReturnValue.
    DWORD WaitFor();

    // The rest is for `execute`.

    // Runs the method in the creating thread and throws what it throws. After Terminate it neither starts a method nor
    // waits for one, so a method may stop this very thread, and must not refer to the worker's stack.
    void Synchronize(std::function<void()> method);
    // False when the thread was terminated instead.
    bool Await(HANDLE object) const;
    void Pause(DWORD milliseconds) const { terminated_.WaitFor(milliseconds); }

private:
    static unsigned __stdcall ThreadProc(void* self);

    std::function<void()> execute_;
    TIpcSimpleEvent terminated_;
    TThreadWindow window_;
    TKernelHandle handle_;
};

// For the places that an exception must not leave: it goes to the log, after `where`.
void LogFailureOf(const char* where, const std::function<void()>& action) noexcept;
