// One owner for every kind of Windows handle, and the critical section.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

// Owns a `Handle` that `Close` releases; `None` is the value that stands for no handle.
template <class Handle, auto Close, std::intptr_t None = 0>
class TOwner {
public:
    TOwner() = default;
    explicit TOwner(Handle handle) : handle_(handle) {}
    TOwner(TOwner&& other) noexcept : handle_(other.Release()) {}
    TOwner& operator=(TOwner&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    ~TOwner() { Reset(); }

    explicit operator bool() const { return handle_ != Empty(); }
    Handle Get() const { return handle_; }
    Handle Release() { return std::exchange(handle_, Empty()); }

    void Reset(Handle handle = Empty()) {
        if (const Handle old = std::exchange(handle_, handle); old != Empty()) Close(old);
    }

    // The place for a call to store a new handle in.
    Handle* Put() {
        Reset();
        return &handle_;
    }

private:
    // A C-style cast, because some handles are pointers and some are integers.
    static Handle Empty() { return (Handle)None; }

    Handle handle_ = Empty();
};

using TFileHandle = TOwner<HANDLE, CloseHandle, -1>;
using TKernelHandle = TOwner<HANDLE, CloseHandle>;
using TLibraryHandle = TOwner<HMODULE, FreeLibrary>;

// A re-entrant lock for std::lock_guard.
class TCriticalSection {
public:
    TCriticalSection() { InitializeCriticalSection(&section_); }
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;
    ~TCriticalSection() { DeleteCriticalSection(&section_); }

    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// The module that holds this code: the library, not its host.
HMODULE ThisModule();
