#include "tests/support/Desktop.h"

#include <windows.h>

#include <objbase.h>

#include <thread>

#include "common/rtl/Handles.h"
#include "tests/support/Sandbox.h"

void RunWhereNoWindowCanBeMade(const std::function<void()>& work) {
    const TOwner<HDESK, CloseDesktop> made{CreateDesktopA("Remitra test", nullptr, nullptr, 0, GENERIC_ALL, nullptr)};
    // Opened again with the right to look, not to make windows.
    const TOwner<HDESK, CloseDesktop> desktop{OpenDesktopA("Remitra test", 0, FALSE, DESKTOP_READOBJECTS)};
    ASSERT_TRUE(made.Get() && desktop.Get());
    std::thread([&] {
        ASSERT_TRUE(SetThreadDesktop(desktop.Get()));
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        work();
        CoUninitialize();
    }).join();
}
