#include "common/rtl/Handles.h"
#include "common/ui/Application.h"
#include "tests/support/HostTimer.h"
#include "tests/support/Sandbox.h"

namespace {

// The processor time that this thread has spent, in milliseconds.
ULONGLONG ThreadMs() {
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    const auto ms = [](const FILETIME& time) {
        return (ULONGLONG{time.dwHighDateTime} << 32 | time.dwLowDateTime) / 10'000;
    };
    return ms(kernel) + ms(user);
}

}  // namespace

TEST(Wait, HandlesMessagesUntilItsObjectOrItsTimeAndLeavesAQuitToTheHost) {
    const HostTimer timer(20, [] {});
    const TKernelHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    EXPECT_FALSE(WaitHandlingMessages(event.Get(), 300));
    EXPECT_GE(timer.Ticks(), 5);
    SetEvent(event.Get());
    EXPECT_TRUE(WaitHandlingMessages(event.Get(), INFINITE));

    // The host is ending: the wait still lasts its time, without spinning on the quit, which stays for the host.
    PostQuitMessage(7);
    const DWORD start = GetTickCount();
    const ULONGLONG spent = ThreadMs();
    EXPECT_FALSE(WaitHandlingMessages(nullptr, 500));
    EXPECT_GE(GetTickCount() - start, 490u);
    EXPECT_LT(ThreadMs() - spent, 200u);
    MSG quit;
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
}
