// The picture that stands for the driver on a host's form: the icon in a raised frame.
#pragma once

#include "common/rtl/Handles.h"

class TSmCustomControl {
public:
    static constexpr SIZE kInitialSize{64, 64};

    TSmCustomControl();
    TSmCustomControl(const TSmCustomControl&) = delete;
    TSmCustomControl& operator=(const TSmCustomControl&) = delete;
    ~TSmCustomControl() { DestroyHandle(); }

    // The window is created hidden. There is none before that, nor after its parent was destroyed.
    HWND Handle() const { return window_; }
    void CreateHandle(HWND parent, const RECT& bounds);
    void DestroyHandle();

    void Paint(HDC dc, RECT bounds) const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    TOwner<HICON, DestroyIcon> icon_;
    HWND window_ = nullptr;
};
