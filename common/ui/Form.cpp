#include "common/ui/Form.h"

#include <algorithm>

#include "common/rtl/Exceptions.h"
#include "common/rtl/ScopeExit.h"

namespace {

// Above the ids that the dialog keys send.
constexpr int kFirstControlId = 100;
constexpr int kStandardLineHeight = 13;
constexpr int kLeastFontSize = 6;

DWORD WindowStyle(TFormStyle style) {
    switch (style) {
        // No control parent: inside a window that is none itself, that sends Windows' dialog manager round for ever.
        case TFormStyle::Page: return WS_CHILD | WS_TABSTOP;
        case TFormStyle::NoCloseBox: return WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        case TFormStyle::Resizable: return WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU | WS_THICKFRAME;
        default: return WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU;
    }
}

bool IsInput(UINT id) {
    return (id >= WM_KEYFIRST && id <= WM_KEYLAST) || (id >= WM_MOUSEFIRST && id <= WM_MOUSELAST) ||
           (id >= WM_NCMOUSEMOVE && id <= WM_NCXBUTTONDBLCLK);
}

HWND CreateEmptyDialog(TFormStyle style) {
    struct alignas(DWORD) {
        DLGTEMPLATE Header;
        WORD NoMenuClassOrTitle[3];
    } const dialog{{.style = WindowStyle(style)}};
    // A child needs some parent until it gets its real one.
    const HWND parent = style == TFormStyle::Page ? HWND_MESSAGE : TForm::OwnerWindow();
    const HWND window = CreateDialogIndirectParamA(ThisModule(), &dialog.Header, parent, nullptr, 0);
    // As on a desktop that the thread may not draw on, or when Windows has run out of windows. The host must read what
    // happened, not "invalid window handle" from a window that was never made.
    if (!window) RaiseLastError("Драйвер не смог открыть окно: ");
    return window;
}

}  // namespace

void TTimer::Start(int intervalMs) {
    intervalMs_ = std::max<int>(intervalMs, USER_TIMER_MINIMUM);
    dueAt_ = GetTickCount() + intervalMs_;
    started_ = SetTimer(form_.Handle(), Id(), intervalMs_, nullptr);
}

void TTimer::Stop() {
    started_ = false;
    KillTimer(form_.Handle(), Id());
}

bool TTimer::Due() const {
    return started_ && static_cast<LONG>(GetTickCount() - dueAt_) >= 0;
}

void TTimer::Arm(DWORD milliseconds) {
    SetTimer(form_.Handle(), Id(), std::max<DWORD>(milliseconds, USER_TIMER_MINIMUM), nullptr);
}

void TTimer::Fire() {
    if (!started_ || firing_ || (form_.IsModal() && form_.ModalResult() != 0)) return;
    const DWORD now = GetTickCount();
    // Windows counts a timer's period from the moment its message is taken, so a tick that a long handler of the
    // host's delayed would put off every one after it. The next is due one period after this one was, not after now.
    if (static_cast<LONG>(now - dueAt_) < 0) return Arm(dueAt_ - now);
    dueAt_ += intervalMs_;
    Arm(static_cast<LONG>(dueAt_ - now) > 0 ? dueAt_ - now : 0);
    firing_ = true;
    const ScopeExit done([this] { firing_ = false; });
    onTimer_();
}

TForm::TForm(std::string_view caption, TFormStyle style)
    : TWindow(CreateEmptyDialog(style)), ShowsFailures(style == TFormStyle::Page), style_(style) {
    TWindow::SetText(caption);
}

TForm::~TForm() {
    // The handlers belong to a descendant that is gone already.
    StopListening();
    for (const auto& control : controls_) control->StopListening();
    Hide();
}

TTimer& TForm::AddTimer(TNotifyEvent onTimer) {
    return *timers_.emplace_back(std::make_unique<TTimer>(*this, std::move(onTimer)));
}

void TForm::SetDefaultButton(TButton& button) {
    Send(DM_SETDEFID, GetDlgCtrlID(button.Handle()));
    button.Send(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

TControl* TForm::FindControlByHandle(HWND window) const {
    const auto found = std::ranges::find(controls_, window, &TControl::Handle);
    return window && found != controls_.end() ? found->get() : nullptr;
}

int TForm::NextControlId() const {
    return kFirstControlId + controls_.size();
}

int TForm::ShowModal() {
    {
        modal_ = true;
        modalResult_ = 0;
        const ScopeExit close([this] {
            Hide();
            modal_ = false;
        });
        ReleaseCapture();
        DisableOtherWindows();
        Show();
        RunModalLoop();
    }
    RethrowFailure();
    return modalResult_;
}

void TForm::RunModalLoop() {
    while (modalResult_ == 0 && !failure_) {
        MSG message;
        const bool alive = Handle() && GetMessageA(&message, nullptr, 0, 0) != -1 && Dispatch(message);
        if (!alive && modalResult_ == 0) modalResult_ = IDCANCEL;
        FireDueTimers();
    }
}

// Windows makes a timer's message only once no other is waiting, and a host's timer whose handler outlasts its period
// is always waiting: a tick of ours that is due is not left to that.
void TForm::FireDueTimers() {
    for (size_t index = 0; index < timers_.size() && modalResult_ == 0 && !failure_; ++index) {
        // Through the window procedure, which keeps what the handler throws.
        if (timers_[index]->Due()) Send(WM_TIMER, timers_[index]->Id());
    }
}

void TForm::Show() {
    if (Visible()) return;
    DoShow();
    if (!leastSize_) ScaleFormToDialogFont();
    ShowWindow(Handle(), SW_SHOW);
    if (style_ == TFormStyle::Page) return;
    TControl* first =
        activeControl_ ? activeControl_ : FindControlByHandle(GetNextDlgTabItem(Handle(), nullptr, FALSE));
    if (first && first->Visible() && first->HasStyle(WS_TABSTOP)) first->Focus();
    // The caller may go on working without dispatching messages.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TForm::ShowIn(HWND parent, const RECT& area) {
    SetParent(Handle(), parent);
    Show();
    MoveTo(area);
}

void TForm::MoveTo(const RECT& area) {
    MoveWindow(Handle(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void TForm::Hide() {
    // In this order, or Windows would find no window of the host to activate and turn to another program.
    disabledWindows_.reset();
    ShowWindow(Handle(), SW_HIDE);
}

void TForm::DisableOtherWindows() {
    if (!disabledWindows_) disabledWindows_.emplace(Handle());
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    // A sent message is handled inside GetMessage, which would go on waiting.
    if (Handle()) PostMessageA(Handle(), WM_NULL, 0, 0);
}

void TForm::HandleFailure() noexcept {
    if (ShowsFailures) {
        try {
            try {
                throw;
            } catch (const std::exception& failure) {
                return ShowException(failure);
            }
        } catch (...) {
            // What cannot be shown is kept like any other failure.
        }
    }
    if (!failure_) failure_ = std::current_exception();
    if (modal_) SetModalResult(IDCANCEL);
}

void TForm::RethrowFailure() {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

SIZE TForm::ScaleFormToDialogFont() {
    const SIZE screen = ScreenSize();
    leastSize_.reset();
    for (TFont font = Font;;) {
        ApplyDialogFont(font);
        SetClientSize(Arrange({}));
        const SIZE size = Size();
        if ((size.cx <= screen.cx && size.cy <= screen.cy) || font.Size <= kLeastFontSize) break;
        const int fitting = std::min(font.Size * screen.cx / size.cx, font.Size * screen.cy / size.cy);
        // Wrapped text shrinks faster than its font, so no step takes more than a quarter.
        font.Size = std::max({fitting, font.Size * 3 / 4, kLeastFontSize});
    }
    leastSize_ = Size();
    if (style_ != TFormStyle::Page) CenterFormOnWorkArea();
    return *leastSize_;
}

void TForm::ApplyDialogFont(const TFont& font) {
    TFontHandle handle = MakeFont(font);
    fontSize_ = font.Size;
    lineHeight_ = MeasureText(handle.Get(), "0").cy;
    for (const auto& control : controls_) control->ApplyFont(font, handle.Get());
    fontHandle_ = std::move(handle);
}

int TForm::Scale(int pixels) const {
    return MulDiv(pixels, lineHeight_, kStandardLineHeight);
}

int TForm::TitleWidth() const {
    if (style_ == TFormStyle::Page) return 0;
    NONCLIENTMETRICSA metrics{.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth)};
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    const TFontHandle font(CreateFontIndirectA(&metrics.lfCaptionFont));
    return std::min(MeasureText(font.Get(), Text()).cx + 2 * metrics.iCaptionWidth, ScreenSize().cx / 2);
}

void TForm::SetClientSize(SIZE size) {
    RECT area{0, 0, size.cx, size.cy};
    AdjustWindowRectEx(&area, GetWindowLongA(Handle(), GWL_STYLE), FALSE, GetWindowLongA(Handle(), GWL_EXSTYLE));
    SetWindowPos(Handle(), nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Rearrange() {
    if (!leastSize_) return;
    const SIZE before = ClientSize();
    const SIZE after = Arrange(before);
    if (after.cx != before.cx || after.cy != before.cy) {
        SetClientSize(after);
        if (style_ != TFormStyle::Page) CenterFormOnWorkArea();
    }
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

TForm* TForm::FromHandle(HWND window) {
    return dynamic_cast<TForm*>(TWindow::FromHandle(window));
}

void TForm::CheckCanBeMade() {
    DestroyWindow(CreateEmptyDialog(TFormStyle::NoCloseBox));
}

HWND TForm::OwnerWindow() {
    if (IsWindow(ApplicationHandle())) return GetAncestor(ApplicationHandle(), GA_ROOT);
    // Never a form of ours: it may be freed first, and would take what it owns with it.
    HWND owner = GetActiveWindow();
    while (FromHandle(owner)) owner = GetWindow(owner, GW_OWNER);
    return owner;
}

bool TForm::Dispatch(MSG& message) {
    if (message.message == WM_QUIT) {
        PostQuitMessage(message.wParam);
        return false;
    }
    // Keys and clicks that were on their way to a window before a wait disabled it (a scanner's digits for the host's
    // focus, a second press of its button) are dropped, as Windows drops input for a disabled window.
    if (IsInput(message.message) && message.hwnd && !IsWindowEnabled(GetAncestor(message.hwnd, GA_ROOT))) return true;
    const bool key = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
    const TForm* form = key ? FromHandle(GetAncestor(message.hwnd, GA_ROOT)) : nullptr;
    if (!form || !IsDialogMessageA(form->Handle(), &message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}

void TForm::ControlChanged(TControl& control) {
    if (control.OnChange) control.OnChange();
}

void TForm::Command(int id, int code) {
    if (id == IDOK) return EnterPressed();
    if (id == IDCANCEL) return Cancel();
    if (TControl* control = FindControlByHandle(GetDlgItem(Handle(), id))) control->Command(code);
}

void TForm::Cancel() {
    if (cancelButton_ && cancelButton_->Visible()) {
        cancelButton_->Click();
    } else if (HasStyle(WS_SYSMENU)) {
        SetModalResult(IDCANCEL);
    }
}

LRESULT TForm::WndProc(const TMessage& message) {
    switch (message.Id) {
        case WM_COMMAND: Command(LOWORD(message.WParam), HIWORD(message.WParam)); return 0;
        case WM_CLOSE: Cancel(); return 0;
        case WM_TIMER:
            if (const auto timer = std::ranges::find(timers_, message.WParam, &TTimer::Id); timer != timers_.end()) {
                (*timer)->Fire();
            }
            return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
            if (TControl* control = FindControlByHandle(item.hwndItem)) control->Draw(item);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            const LRESULT brush = TWindow::WndProc(message);
            const TControl* control = FindControlByHandle(reinterpret_cast<HWND>(message.LParam));
            if (const auto color = control ? control->TextColor() : std::nullopt) {
                SetTextColor(reinterpret_cast<HDC>(message.WParam), *color);
            }
            return brush;
        }
        case WM_GETMINMAXINFO:
            if (!leastSize_) break;
            reinterpret_cast<MINMAXINFO*>(message.LParam)->ptMinTrackSize = {leastSize_->cx, leastSize_->cy};
            return 0;
        case WM_SIZE:
            if (leastSize_ && (style_ == TFormStyle::Resizable || style_ == TFormStyle::Page)) {
                Arrange(ClientSize());
                InvalidateRect(Handle(), nullptr, TRUE);
            }
            break;
    }
    return TWindow::WndProc(message);
}
