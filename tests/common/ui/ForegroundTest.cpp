#include <stdexcept>

#include "common/rtl/Handles.h"
#include "common/ui/ForegroundGuard.h"
#include "tests/support/Sandbox.h"

namespace {

using TTopWindow = TOwner<HWND, DestroyWindow>;

TTopWindow NewWindow(const char* caption) {
    return TTopWindow(
        CreateWindowA("STATIC", caption, WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr));
}

// What an outside program does with its own window.
void TakeForeground(HWND window) {
    ASSERT_TRUE(SetForegroundWindow(window));
    ASSERT_EQ(GetForegroundWindow(), window);
}

}  // namespace

// Another process's window would take the foreground away, so these run alone.
TEST(ForegroundFocus, GoesBackToTheWindowThatHadIt) {
    const TTopWindow host = NewWindow("Касса"), outside = NewWindow("Терминал");
    TakeForeground(host.Get());
    {
        const TForegroundGuard guard;
        TakeForeground(outside.Get());
    }
    EXPECT_EQ(GetForegroundWindow(), host.Get());

    EXPECT_THROW(
        {
            const TForegroundGuard guard;
            TakeForeground(outside.Get());
            throw std::runtime_error("Нет связи");
        },
        std::runtime_error);
    EXPECT_EQ(GetForegroundWindow(), host.Get());
}
