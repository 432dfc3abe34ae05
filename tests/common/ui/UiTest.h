// What the tests of the windows share: an operator and a host's window.
#pragma once

#include "common/ui/Application.h"
#include "tests/support/Operator.h"
#include "tests/support/Sandbox.h"

class UiTest : public testing::Test {
protected:
    UiTest() { SetApplicationHandle(host.Get()); }
    ~UiTest() override { DialogFont() = {}; }

    TOwner<HWND, DestroyWindow> host{
        CreateWindowA("STATIC", "Касса", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr)};
    Operator op;
};

inline RECT RectOf(HWND window) {
    RECT area{};
    GetWindowRect(window, &area);
    return area;
}
