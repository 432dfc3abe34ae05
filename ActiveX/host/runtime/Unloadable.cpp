// The compiler's static runtime expects to live as long as the process: each load of the library would leave behind
// four handles, a thread-local slot and 20 KB. This file, linked into the library alone, replaces the entry points of
// the C++ ABI that take them with ones that Windows backs, and frees the rest at unload.
//
// thread_local, std::thread and std::condition_variable would bring the leak back; use Windows' own means instead.
#include <windows.h>

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <forward_list>
#include <mutex>

#include "common/rtl/Handles.h"
#include "common/rtl/ScopeExit.h"

namespace __gnu_cxx {
// Frees the reserve from which exceptions are allocated when memory has run out.
void __freeres() noexcept;
}  // namespace __gnu_cxx

// A thread's exceptions in flight, laid out as the ABI says.
struct __cxxabiv1::__cxa_eh_globals {
    void* CaughtExceptions = nullptr;
    unsigned UncaughtExceptions = 0;
};

namespace {

class TRuntime {
public:
    ~TRuntime() {
        TlsFree(slot_);
        __gnu_cxx::__freeres();
    }

    abi::__cxa_eh_globals* ThreadExceptions() {
        const DWORD lastError = GetLastError();
        auto* state = static_cast<abi::__cxa_eh_globals*>(TlsGetValue(slot_));
        if (!state) {
            const std::lock_guard guard(lock_);
            state = &states_.emplace_front();
            if (!TlsSetValue(slot_, state)) std::abort();
        }
        SetLastError(lastError);
        return state;
    }

private:
    const DWORD slot_ = TlsAlloc();
    TCriticalSection lock_;
    // Eight bytes for each thread that has ever thrown.
    std::forward_list<abi::__cxa_eh_globals> states_;
};

// Made before every other static object, and so destroyed after them.
[[gnu::init_priority(101)]] TRuntime runtime;

// The guard of a function's static variable. Compiled code tests the first byte itself.
struct TGuard {
    std::atomic<bool> Done;
    INIT_ONCE Once;
};
static_assert(sizeof(TGuard) <= sizeof(abi::__guard));

// True for the one caller that is to initialize; the others wait until it has.
bool BeginOnce(INIT_ONCE* once) {
    BOOL pending = FALSE;
    InitOnceBeginInitialize(once, 0, &pending, nullptr);
    return pending;
}

}  // namespace

namespace __cxxabiv1 {

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept {
    return runtime.ThreadExceptions();
}

extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept {
    return runtime.ThreadExceptions();
}

extern "C" int __cxa_guard_acquire(__guard* guard) {
    return BeginOnce(&reinterpret_cast<TGuard*>(guard)->Once);
}

extern "C" void __cxa_guard_release(__guard* guard) noexcept {
    reinterpret_cast<TGuard*>(guard)->Done = true;
    InitOnceComplete(&reinterpret_cast<TGuard*>(guard)->Once, 0, nullptr);
}

extern "C" void __cxa_guard_abort(__guard* guard) noexcept {
    InitOnceComplete(&reinterpret_cast<TGuard*>(guard)->Once, INIT_ONCE_INIT_FAILED, nullptr);
}

}  // namespace __cxxabiv1

// The unwinder and the locale call pthread_once, which the linker sends here. Its flag too is one word, zero at first.
extern "C" int __wrap_pthread_once(INIT_ONCE* once, void (*initialize)()) {
    if (!BeginOnce(once)) return 0;
    ScopeExit failed([&] { InitOnceComplete(once, INIT_ONCE_INIT_FAILED, nullptr); });
    initialize();
    failed.Dismiss();
    InitOnceComplete(once, 0, nullptr);
    return 0;
}
