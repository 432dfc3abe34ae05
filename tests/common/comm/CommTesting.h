// What the tests of the devices share.
#pragma once

#include <winsock2.h>

#include <functional>

#include "common/CUErrors.h"
#include "tests/support/Sandbox.h"

// Matches a callable, which it calls once.
template <class Exception = EDriverError>
auto Fails(const testing::Matcher<const std::string&>& message, long code,
           const testing::Matcher<const Exception&>& more = testing::_) {
    const auto text = [](const Exception& error) { return std::string(error.what()); };
    return testing::Throws<Exception>(
        testing::AllOf(testing::ResultOf(text, message), testing::Field(&Exception::ErrorCode, code), more));
}

// Takes messages until the condition holds; false when it never does.
inline bool PumpUntil(const std::function<bool()>& condition) {
    for (const auto end = GetTickCount64() + 30'000; !condition();) {
        if (GetTickCount64() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_SENDMESSAGE);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    return true;
}

inline bool WindowClassIsRegistered() {
    WNDCLASSA info;
    return GetClassInfoA(GetModuleHandleA(nullptr), "TBProcWindow", &info);
}

// Replaces a Windows function in this program's import table, for what neither a pty nor the loopback can do.
template <class Function>
class Replaced {
public:
    Replaced(Function*& import, std::type_identity_t<Function*> substitute) : import_(import), real_(import) {
        DWORD protection;
        VirtualProtect(&import, sizeof import, PAGE_EXECUTE_READWRITE, &protection);
        import = substitute;
    }
    ~Replaced() { import_ = real_; }

private:
    Function*& import_;
    Function* real_;
};

// Names an entry of the import table; `bytes` is the size of the function's arguments.
#define IMPORT_ENTRY(name, bytes) extern "C" decltype(&name) name##Import asm("__imp__" #name "@" #bytes)
