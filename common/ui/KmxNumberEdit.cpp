#include "common/ui/KmxNumberEdit.h"

#include <algorithm>
#include <cmath>

#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"
#include "common/ui/Form.h"
#include "common/ui/KmxMessageBox.h"

namespace {

constexpr double kTolerance = 0.00001;
constexpr int kNumberColumns = 12;
// Posted to itself by an edit that was left with a wrong value.
constexpr UINT kComplain = WM_APP;

bool IsTyping(UINT id) {
    return id == WM_KEYDOWN || id == WM_KEYUP || id == WM_CHAR;
}

bool IsReplacing(UINT id) {
    return id == WM_SETTEXT || id == WM_CUT || id == WM_PASTE || id == WM_CLEAR || id == WM_UNDO || id == EM_UNDO ||
           id == EM_REPLACESEL;
}

}  // namespace

SIZE TKmxCustomButtonEdit::PreferredSize() const {
    const SIZE size = TEdit::PreferredSize();
    return {size.cx + static_cast<int>(buttons_.size()) * size.cy, size.cy};
}

void TKmxCustomButtonEdit::SetButtons(TButtons buttons) {
    buttons_ = std::move(buttons);
    PlaceButtons();
}

void TKmxCustomButtonEdit::PlaceButtons() {
    const auto [width, side] = ClientSize();
    const int taken = side * buttons_.size();
    int left = width - taken;
    for (const auto& button : buttons_) {
        MoveWindow(button->Handle(), left, 0, side, side, TRUE);
        EnableWindow(button->Handle(), Enabled());
        left += side;
    }
    Send(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, taken));
}

LRESULT TKmxCustomButtonEdit::WndProc(const TMessage& message) {
    const LRESULT result = TEdit::WndProc(message);
    switch (message.Id) {
        case WM_SIZE:
        case WM_SETFONT:
        case WM_ENABLE: PlaceButtons(); break;
        case WM_MOUSEACTIVATE: clicked_ = GetFocus() != Handle(); break;
        case WM_SETFOCUS:
            if (!std::exchange(clicked_, false)) SelectAll();
            break;
        case WM_KILLFOCUS: Send(EM_SETSEL, 0, 0); break;
    }
    return result;
}

TKmxCustomNumberEdit::TKmxCustomNumberEdit(TForm& form) : TKmxCustomButtonEdit(form) {
    Columns = kNumberColumns;
    // Unchecked: the descendant that does the checking is not there yet.
    editing_ = true;
    Silently([this] { TWindow::SetText("0"); });
    editing_ = false;
}

void TKmxCustomNumberEdit::SetUpDownButtons(bool visible, TUpDownButtonsType type) {
    TButtons buttons;
    if (visible && type == TUpDownButtonsType::udtDiagonalSpin) {
        buttons.push_back(std::make_unique<TKmxEditButtonDiagonalSpin>(*this));
    } else if (visible) {
        for (const int key : {VK_DOWN, VK_UP})
            buttons.push_back(std::make_unique<TKmxEditButtonPlusOrMinus>(*this, key));
    }
    SetButtons(std::move(buttons));
}

LRESULT TKmxCustomNumberEdit::WndProc(const TMessage& message) {
    if (!editing_ && (IsTyping(message.Id) || IsReplacing(message.Id))) return Edit(message);
    if (message.Id == WM_KILLFOCUS && !MayLeaveFor(reinterpret_cast<HWND>(message.WParam))) {
        // No window may be shown while the focus is on its way.
        complaining_ = true;
        PostMessageA(Handle(), kComplain, 0, 0);
    }
    if (message.Id == kComplain && std::exchange(complaining_, false) && IsWindowVisible(Handle())) Validate();
    return TKmxCustomButtonEdit::WndProc(message);
}

// Lets the edit do what it will, and takes back what leaves no acceptable number.
LRESULT TKmxCustomNumberEdit::Edit(const TMessage& message) {
    const bool setText = message.Id == WM_SETTEXT;
    const bool step =
        message.Id == WM_KEYDOWN && (message.WParam == VK_UP || message.WParam == VK_DOWN) && !HasStyle(ES_READONLY);
    const std::string before = Text();
    const DWORD selection = Send(EM_GETSEL);
    LRESULT result = 0;
    Silently([&] {
        editing_ = true;
        const ScopeExit done([this] { editing_ = false; });
        if (step) message.WParam == VK_UP ? StepUp() : StepDown();
        result = TKmxCustomButtonEdit::WndProc(message);

        const std::string after = Text();
        if (after == before) return;
        if ((EditorEnabled || step || setText) && IsNumber(after) && IsInRange(step || IsReplacing(message.Id))) {
            if (step) Send(EM_SETMODIFY, TRUE);
            return;
        }
        SetText(before);
        if (after.empty() || setText) return SelectAll();
        Send(EM_SETSEL, LOWORD(selection), HIWORD(selection));
    });
    if (!setText && Text() != before) Changed();
    return result;
}

bool TKmxCustomNumberEdit::IsNumber(std::string_view text) const {
    if (Signed && text.starts_with('-')) text.remove_prefix(1);
    const size_t separator = text.find(DecimalSeparator());
    const std::string_view whole = text.substr(0, separator);
    const std::string_view fraction = separator == text.npos ? "" : text.substr(separator + 1);
    if (whole.empty() && fraction.empty()) return false;
    if (!std::ranges::all_of(whole, IsDigit) || !std::ranges::all_of(fraction, IsDigit)) return false;
    if (whole.size() > 1 && whole.starts_with('0')) return false;
    return std::ssize(whole) <= IntDecimals && IsValidText(separator != text.npos, fraction.size());
}

bool TKmxCustomNumberEdit::IsWithin(double value, double min, double max, bool force) const {
    if ((force || MaxBoundCheck) && value > max + kTolerance) return false;
    return !(force || MinBoundCheck) || value >= min - kTolerance;
}

bool TKmxCustomNumberEdit::MayLeaveFor(HWND target) const {
    const TControl* control = Form().FindControlByHandle(target);
    if (!control || control == this || Form().IsCancelButton(*control)) return true;
    // Two wrong edits would otherwise take the focus from each other for ever.
    const auto* number = dynamic_cast<const TKmxCustomNumberEdit*>(control);
    return (number && number->complaining_) || IsInRange(true);
}

bool TKmxCustomNumberEdit::Validate() {
    if (IsInRange(true)) return true;
    InvalidNumber();
    return false;
}

void TKmxCustomNumberEdit::InvalidNumber() {
    complaining_ = true;
    Focus();
    complaining_ = false;
    ShowMessageBox("Введено некорректное число!", MB_ICONHAND);
    SelectAll();
}

TKmxIntNumberEdit::TKmxIntNumberEdit(TForm& form, int min, int max)
    : TKmxCustomNumberEdit(form), MinValue(min), MaxValue(max) {
    Signed = min < 0;
}

int TKmxIntNumberEdit::Value() const {
    return StrToInt(Text());
}

void TKmxIntNumberEdit::SetValue(std::int64_t value) {
    if (MinValue < MaxValue) value = std::clamp<std::int64_t>(value, MinValue, MaxValue);
    if (const std::string text = std::to_string(value); text != Text()) SetText(text);
}

bool TKmxIntNumberEdit::IsValidText(bool hasSeparator, int) const {
    return !hasSeparator && TryStrToInt(Text());
}

bool TKmxIntNumberEdit::IsInRange(bool force) const {
    const auto value = TryStrToInt(Text());
    return value && IsWithin(*value, MinValue, MaxValue, force);
}

void TKmxIntNumberEdit::StepUp() {
    SetValue(std::max<std::int64_t>(std::int64_t{Value()} + Increment, MinValue));
}

void TKmxIntNumberEdit::StepDown() {
    SetValue(std::min<std::int64_t>(std::int64_t{Value()} - Increment, MaxValue));
}

TKmxDoubleNumberEdit::TKmxDoubleNumberEdit(TForm& form, double min, double max, int fracDecimals)
    : TKmxCustomNumberEdit(form), MinValue(min), MaxValue(max) {
    Signed = min < 0;
    SetFracDecimals(fracDecimals);
}

double TKmxDoubleNumberEdit::Value() const {
    return StrToFloat(Text());
}

void TKmxDoubleNumberEdit::SetValue(double value) {
    if (const std::string text = FloatToFixed(value, fracDecimals_); text != Text()) SetText(text);
}

void TKmxDoubleNumberEdit::SetFracDecimals(int digits) {
    fracDecimals_ = digits;
    SetValue(Value());
}

bool TKmxDoubleNumberEdit::IsValidText(bool, int fractionDigits) const {
    return fractionDigits <= fracDecimals_ && TryStrToFloat(Text());
}

bool TKmxDoubleNumberEdit::IsInRange(bool force) const {
    const auto value = TryStrToFloat(Text());
    return value && IsWithin(*value, MinValue, MaxValue, force);
}

void TKmxDoubleNumberEdit::StepUp() {
    const double value = Value();
    const double multiple = std::floor(value / Increment + 1) * Increment;
    const bool toMultiple = IncLikeStep && multiple > value + kTolerance;
    SetValue(std::max(toMultiple ? std::min(multiple, MaxValue) : value + Increment, MinValue));
}

void TKmxDoubleNumberEdit::StepDown() {
    const double value = Value();
    const double multiple = std::floor(value / Increment) * Increment;
    const bool toMultiple = IncLikeStep && multiple < value - kTolerance;
    SetValue(std::min(toMultiple ? std::max(multiple, MinValue) : value - Increment, MaxValue));
}
