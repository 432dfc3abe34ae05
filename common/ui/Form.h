// A window with controls, shown modally or modeless. It has no designed size: it arranges its controls from their
// texts when it is first shown. Most forms need no more than TRowForm.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "common/ui/Application.h"
#include "common/ui/Controls.h"

enum class TFormStyle {
    Dialog,
    NoCloseBox,
    Resizable,
    // A child of someone else's window: see ShowIn.
    Page,
};

// Fires while the thread dispatches messages; never inside its own handler, nor once its modal form has a result.
// Its ticks keep to their schedule: one that a host's handler made late does not put off the next, so that a wait
// counted in ticks holds its deadline.
class TTimer {
public:
    TTimer(TForm& form, TNotifyEvent onTimer) : form_(form), onTimer_(std::move(onTimer)) {}

    void Start(int intervalMs);
    void Stop();

private:
    friend class TForm;

    UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }
    bool Due() const;
    void Arm(DWORD milliseconds);
    void Fire();

    TForm& form_;
    TNotifyEvent onTimer_;
    DWORD intervalMs_ = 0;
    DWORD dueAt_ = 0;
    bool started_ = false;
    bool firing_ = false;
};

// Modal results are Windows' button ids (IDOK, IDCANCEL...) or the caller's own codes; 0 is "none yet".
class TForm : public TWindow {
public:
    explicit TForm(std::string_view caption, TFormStyle style = TFormStyle::Dialog);
    ~TForm() override;

    // The font wanted; the one in use is smaller where the form would not fit the screen.
    TFont Font = DialogFont();
    // What a handler throws ends the modal loop and is thrown again by ShowModal (by ProcessMessages for a modeless
    // form). With this set it is shown in the standard error box instead and the form stays, as a page always does.
    bool ShowsFailures;

    template <class Control, class... Arguments>
    Control& Add(Arguments&&... arguments) {
        auto control = std::make_unique<Control>(*this, std::forward<Arguments>(arguments)...);
        Control& added = *control;
        controls_.push_back(std::move(control));
        return added;
    }
    TTimer& AddTimer(TNotifyEvent onTimer);
    // Enter presses the one; Esc and the close box press the other.
    void SetDefaultButton(TButton& button);
    void SetCancelButton(TButton& button) { cancelButton_ = &button; }
    bool IsCancelButton(const TControl& control) const { return &control == cancelButton_; }
    // Has the focus when the form is shown, instead of the first control.
    void SetActiveControl(TControl& control) { activeControl_ = &control; }
    TControl* FindControlByHandle(HWND window) const;

    int ShowModal();
    void Show();
    // For a page: makes it a child of `parent` that fills `area`.
    void ShowIn(HWND parent, const RECT& area);
    void MoveTo(const RECT& area);
    void Hide();
    bool IsModal() const { return modal_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);

    // Arranges the form in `Font`, or in the largest size of it at which the form fits the screen, and returns the
    // size of the window. Showing the form for the first time does this.
    SIZE ScaleFormToDialogFont();
    int FontSize() const { return fontSize_; }
    int LineHeight() const { return lineHeight_; }
    // A distance meant for the standard 8-point font, in the font in use.
    int Scale(int pixels) const;

    // Nothing for a window that is not a form of this copy of the library.
    static TForm* FromHandle(HWND window);
    // The host's window that owns ours: the one it named, or else the one it has active.
    static HWND OwnerWindow();
    // Throws what making a form now would throw. For a caller that must know before it acts that it can show its wait.
    static void CheckCanBeMade();
    // Dispatches a message, with the dialog keys of our forms. False for WM_QUIT, which is put back for the host.
    static bool Dispatch(MSG& message);
    void RethrowFailure();

protected:
    // Places the controls in a client area no smaller than `least`, and returns its size.
    virtual SIZE Arrange(SIZE least) = 0;
    // Before the form is arranged and appears.
    virtual void DoShow() {}
    // Enter, where no button takes it.
    virtual void EnterPressed() {}
    virtual void ControlChanged(TControl& control);
    LRESULT WndProc(const TMessage& message) override;
    void HandleFailure() noexcept override;

    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
    // The client width at which the caption is seen whole.
    int TitleWidth() const;
    // Until the form is hidden.
    void DisableOtherWindows();
    // Arranges the form again after a text has changed; it never shrinks.
    void Rearrange();
    void CenterFormOnWorkArea() { CenterWindow(Handle(), WorkAreaRect()); }

private:
    friend class TControl;

    int NextControlId() const;
    void ApplyDialogFont(const TFont& font);
    void SetClientSize(SIZE size);
    void Command(int id, int code);
    void Cancel();
    void RunModalLoop();
    void FireDueTimers();

    TFormStyle style_;
    TFontHandle fontHandle_;
    int fontSize_ = 0;
    int lineHeight_ = 0;
    // Known once the form is arranged.
    std::optional<SIZE> leastSize_;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<std::unique_ptr<TTimer>> timers_;
    TButton* cancelButton_ = nullptr;
    TControl* activeControl_ = nullptr;
    std::optional<TDisabledWindows> disabledWindows_;
    bool modal_ = false;
    int modalResult_ = 0;
    std::exception_ptr failure_;
};
