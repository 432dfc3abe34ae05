#include "common/ui/KmxEditButtons.h"

#include <windowsx.h>

#include <initializer_list>

#include "common/rtl/ScopeExit.h"

namespace {

constexpr UINT_PTR kEditButtonRepeatTimer = 1;

int KeyboardSetting(UINT which) {
    int value = 0;
    SystemParametersInfoA(which, 0, &value, 0);
    return value;
}

int FirstRepeatMs() {
    return (KeyboardSetting(SPI_GETKEYBOARDDELAY) + 1) * 250;
}

int NextRepeatMs() {
    return 400 - 12 * KeyboardSetting(SPI_GETKEYBOARDSPEED);
}

void DrawLines(HDC canvas, int systemColor, std::initializer_list<POINT> points) {
    SetDCPenColor(canvas, GetSysColor(systemColor));
    Polyline(canvas, points.begin(), points.size());
}

void DrawBevel(HDC canvas, bool pressed, std::initializer_list<POINT> lit, std::initializer_list<POINT> shaded) {
    DrawLines(canvas, pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT, lit);
    DrawLines(canvas, pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW, shaded);
}

void DrawOutline(HDC canvas, SIZE size) {
    const RECT area{0, 0, size.cx, size.cy};
    FrameRect(canvas, &area, GetSysColorBrush(COLOR_WINDOWFRAME));
}

// Measured in seventeenths of the button. `direction` is 1 for an arrow whose tail lies below its tip, else -1.
void DrawArrow(HDC canvas, SIZE size, POINT tip, int direction, int systemColor) {
    const int stem = size.cx / 17, wing = size.cx * 3 / 17;
    const int neck = tip.y + direction * (size.cy * 3 / 17), tail = tip.y + direction * (size.cy * 5 / 17);
    const POINT outline[] = {{tip.x - stem, tail}, {tip.x - stem, neck}, {tip.x - wing, neck}, tip,
                             {tip.x + wing, neck}, {tip.x + stem, neck}, {tip.x + stem, tail}};
    SetDCPenColor(canvas, GetSysColor(systemColor));
    SelectObject(canvas, GetSysColorBrush(systemColor));
    Polygon(canvas, outline, std::size(outline));
}

}  // namespace

TKmxEditButtonCustom::TKmxEditButtonCustom(TControl& edit)
    : TWindow(CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 0, 0, 0, edit.Handle(), nullptr,
                            nullptr, nullptr)),
      edit_(edit) {}

LRESULT TKmxEditButtonCustom::WndProc(const TMessage& message) {
    const POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    switch (message.Id) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: Press(point); return 0;
        case WM_MOUSEMOVE:
            if (const RECT area{0, 0, Size().cx, Size().cy}; !PtInRect(&area, point)) Release();
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED: Release(); return 0;
        case WM_TIMER: Repeat(NextRepeatMs()); return 0;
        case WM_SETCURSOR: SetCursor(LoadCursor(nullptr, IDC_ARROW)); return TRUE;
        case WM_ENABLE:
            Release();
            InvalidateRect(Handle(), nullptr, FALSE);
            return 0;
        case WM_PAINT: PaintWhole(); return 0;
        default: return TWindow::WndProc(message);
    }
}

void TKmxEditButtonCustom::Press(POINT point) {
    if (!Enabled()) return;
    SetFocus(edit_.Handle());
    SetCapture(Handle());
    pressedKey_ = KeyAt(point);
    InvalidateRect(Handle(), nullptr, FALSE);
    Repeat(FirstRepeatMs());
}

void TKmxEditButtonCustom::Repeat(int nextMs) {
    if (pressedKey_ == 0) return;
    SetTimer(Handle(), kEditButtonRepeatTimer, nextMs, nullptr);
    edit_.Send(WM_KEYDOWN, pressedKey_);
}

void TKmxEditButtonCustom::Release() {
    if (std::exchange(pressedKey_, 0) == 0) return;
    KillTimer(Handle(), kEditButtonRepeatTimer);
    if (GetCapture() == Handle()) ReleaseCapture();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TKmxEditButtonCustom::PaintWhole() {
    PAINTSTRUCT paint;
    const HDC canvas = BeginPaint(Handle(), &paint);
    const ScopeExit end([&] { EndPaint(Handle(), &paint); });
    FillRect(canvas, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    DrawOutline(canvas, Size());
    SelectObject(canvas, GetStockObject(DC_PEN));
    Paint(canvas, Size());
}

int TKmxEditButtonDiagonalSpin::KeyAt(POINT point) const {
    const auto [w, h] = Size();
    return point.y * w <= h * (w - point.x) ? VK_UP : VK_DOWN;
}

void TKmxEditButtonDiagonalSpin::Paint(HDC canvas, SIZE size) const {
    const auto [w, h] = size;
    const int up = IsPressed(VK_UP), down = IsPressed(VK_DOWN);
    DrawLines(canvas, COLOR_WINDOWFRAME, {{0, h - 1}, {w - 1, 0}});
    DrawBevel(canvas, up, {{1, h - 3}, {1, 1}, {w - 3, 1}}, {{1, h - 3}, {w - 3, 1}});
    DrawBevel(canvas, down, {{2, h - 2}, {w - 2, 2}}, {{2, h - 2}, {w - 2, h - 2}, {w - 2, 2}});
    DrawArrow(canvas, size, {w * 5 / 17 + up, h * 2 / 17 + up}, 1, InkColor());
    DrawArrow(canvas, size, {w - 1 + down - w * 5 / 17, h - 1 + down - h * 2 / 17}, -1, InkColor());
}

void TKmxEditButtonPlusOrMinus::Paint(HDC canvas, SIZE size) const {
    const auto [w, h] = size;
    const int pressed = IsPressed(key_);
    LOGFONTA description = ToLogFont({.Name = "Courier New", .Style = TFont::kBold});
    description.lfHeight = h + 4;
    const TFontHandle font(CreateFontIndirectA(&description));
    const HGDIOBJ previous = SelectObject(canvas, font.Get());
    SetBkMode(canvas, TRANSPARENT);
    SetTextColor(canvas, GetSysColor(InkColor()));
    RECT area{pressed - 2, pressed - 2, w + 2 + pressed, h + 2 + pressed};
    DrawTextA(canvas, key_ == VK_UP ? "+" : "–", 1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(canvas, previous);

    // The glyph's cell is larger than the button.
    DrawOutline(canvas, size);
    DrawBevel(canvas, pressed, {{1, h - 2}, {1, 1}, {w - 2, 1}}, {{2, h - 2}, {w - 2, h - 2}, {w - 2, 2}});
}
