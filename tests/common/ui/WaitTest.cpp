#include "common/rtl/Handles.h"
#include "common/ui/Application.h"
#include "common/ui/KmxProgressForm.h"
#include "common/ui/KmxWaitForm.h"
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

// A host timer that is always due again, as on Windows when its handler outlasts its period.
struct AlwaysDue : HostTimer {
    AlwaysDue() : HostTimer(kSlowPeriodMs, {}, kSlowBusyMs) { StopAfter(6000); }
};

// Milliseconds that `work` took.
DWORD Took(const std::function<void()>& work) {
    const DWORD start = GetTickCount();
    work();
    return GetTickCount() - start;
}

TKernelHandle SignalledAfter(LONGLONG milliseconds) {
    TKernelHandle timer(CreateWaitableTimerA(nullptr, TRUE, nullptr));
    const LARGE_INTEGER due{.QuadPart = -milliseconds * 10'000};
    SetWaitableTimer(timer.Get(), &due, 0, nullptr, nullptr, FALSE);
    return timer;
}

}  // namespace

TEST(Wait, EndsOnTimeWhileTheHostsTimerIsAlwaysDue) {
    const AlwaysDue host;
    // Its handler may delay the end by its own length; the allowance beyond that is for a busy machine.
    constexpr DWORD kLate = HostTimer::kSlowBusyMs + 250;
    const TKernelHandle answer = SignalledAfter(500);
    EXPECT_LT(Took([&] { EXPECT_TRUE(WaitHandlingMessages(answer.Get(), 10'000)); }), 500 + kLate);
    EXPECT_LT(Took([] { EXPECT_FALSE(WaitHandlingMessages(nullptr, 500)); }), 500 + kLate);
    const TKernelHandle never(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    EXPECT_LT(Took([&] { EXPECT_FALSE(WaitHandlingMessages(never.Get(), 500)); }), 500 + kLate);
    EXPECT_LT(Took([] { WaitHandlingMessages(nullptr, 0); }), kLate);
    EXPECT_LT(Took(ProcessMessages), 2 * HostTimer::kSlowBusyMs + 250);
    EXPECT_GE(host.Ticks(), 10);
}

TEST(Wait, AModalWindowsTimerKeepsItsTimeWhileTheHostsTimerIsAlwaysDue) {
    const AlwaysDue host;
    // Thirty ticks of 100 ms, as a wait for an answer counts its seconds.
    std::unique_ptr<TKmxProgressForm> form;
    form = TKmxProgressForm::CreatePolling(0, 30, {}, {}, 100, [&] {
        if (!form->Step()) form->SetModalResult(100);
    });
    int result = 0;
    const DWORD took = Took([&] { result = form->ShowModal(); });
    EXPECT_EQ(result, 100);
    EXPECT_GE(took, 2900u);
    EXPECT_LT(took, 3000 + HostTimer::kSlowBusyMs + 400);
    EXPECT_GE(host.Ticks(), 20);
}

TEST(Wait, StandsBehindTheHostsWindowsAndGivesBackExactlyWhatItDisabled) {
    const auto window = [](DWORD style) {
        return TOwner<HWND, DestroyWindow>(
            CreateWindowA("STATIC", "Касса", WS_POPUP | style, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr));
    };
    const auto till = window(WS_VISIBLE);
    const auto disabledByTheHost = window(WS_VISIBLE | WS_DISABLED);
    const TOwner<HWND, DestroyWindow> goods(
        CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 30, 20, till.Get(), nullptr, nullptr, nullptr));
    std::vector<bool> enabled;
    const HostTimer timer(20, [&] { enabled.push_back(IsWindowEnabled(till.Get())); });

    // A scanner's digit that came before the wait goes nowhere; the host's own loop still takes one.
    PostMessageA(goods.Get(), WM_CHAR, '7', 1);
    WaitHandlingMessages(nullptr, 300);
    ProcessMessages();
    EXPECT_THAT(enabled, testing::AllOf(testing::SizeIs(testing::Ge(5u)), testing::Each(false)));
    EXPECT_TRUE(IsWindowEnabled(till.Get()));
    EXPECT_FALSE(IsWindowEnabled(disabledByTheHost.Get()));
    PostMessageA(goods.Get(), WM_CHAR, '8', 1);
    for (MSG message; PeekMessageA(&message, goods.Get(), 0, 0, PM_REMOVE);) DispatchMessageA(&message);
    char typed[8]{};
    GetWindowTextA(goods.Get(), typed, sizeof typed);
    EXPECT_STREQ(typed, "8");

    // Inside a wait window the wait leaves that window alone, and the host's windows to it.
    {
        const auto wait = TKmxWaitForm::CreateAndShow(TCommonAVI::None, "Отмена");
        WaitHandlingMessages(nullptr, 100);
        EXPECT_TRUE(IsWindowEnabled(wait->Handle()));
        EXPECT_FALSE(IsWindowEnabled(till.Get()));
    }
    EXPECT_TRUE(IsWindowEnabled(till.Get()));
    EXPECT_FALSE(IsWindowEnabled(disabledByTheHost.Get()));

    // Also when the wait throws what a handler of a modeless form threw.
    TKmxWaitForm failing(TCommonAVI::None, "Отмена", [] { throw std::runtime_error("сбой"); });
    const HWND button = failing.Button().Handle();
    PostMessageA(failing.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    EXPECT_THROW(WaitHandlingMessages(nullptr, 200), std::runtime_error);
    EXPECT_TRUE(IsWindowEnabled(till.Get()));
}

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
