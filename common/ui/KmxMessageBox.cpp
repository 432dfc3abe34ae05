#include "common/ui/KmxMessageBox.h"

#include <algorithm>

#include "common/ui/Form.h"

namespace {

constexpr int kMargin = 10;
constexpr int kIconSide = 32;
// What the widest box leaves free of the screen.
constexpr int kScreenMargin = 20;
constexpr int kDefaultButtonShift = 8;

struct TButtonInfo {
    const char* Caption;
    int Result;
};

// Esc presses the last button of every set.
std::vector<TButtonInfo> ButtonSet(unsigned flags) {
    constexpr TButtonInfo ok{"ОК", IDOK}, cancel{"Отмена", IDCANCEL}, yes{"Да", IDYES}, no{"Нет", IDNO},
        retry{"Повторить", IDRETRY};
    switch (flags & MB_TYPEMASK) {
        case MB_OKCANCEL: return {ok, cancel};
        case MB_YESNO: return {yes, no};
        case MB_YESNOCANCEL: return {yes, no, cancel};
        case MB_RETRYCANCEL: return {retry, cancel};
        case MB_ABORTRETRYIGNORE: return {{"Прервать", IDABORT}, retry, {"Игнорировать", IDIGNORE}};
        default: return {ok};
    }
}

HICON StockIcon(unsigned flags) {
    switch (flags & MB_ICONMASK) {
        case MB_ICONHAND: return LoadIcon(nullptr, IDI_HAND);
        case MB_ICONQUESTION: return LoadIcon(nullptr, IDI_QUESTION);
        case MB_ICONEXCLAMATION: return LoadIcon(nullptr, IDI_EXCLAMATION);
        case MB_ICONASTERISK: return LoadIcon(nullptr, IDI_ASTERISK);
        default: return nullptr;
    }
}

class TfrmKmxMessageBox : public TForm {
public:
    TfrmKmxMessageBox(std::string_view text, std::string_view caption, unsigned flags)
        : TForm(caption), flags_(flags), text_(Add<TLabel>(text)) {
        if (const HICON icon = StockIcon(flags)) {
            icon_ = &Add<TControl>("STATIC", SS_ICON | SS_REALSIZECONTROL);
            icon_->Send(STM_SETICON, reinterpret_cast<WPARAM>(icon));
        }
        for (const TButtonInfo& button : ButtonSet(flags)) {
            buttons_.push_back(&Add<TButton>(button.Caption, nullptr, button.Result));
        }
        if ((flags & MB_TYPEMASK) != MB_ABORTRETRYIGNORE) SetDefaultButton(*buttons_.front());
        SetCancelButton(*buttons_.back());
        const size_t focused = (flags & MB_DEFMASK) >> kDefaultButtonShift;
        if (focused < buttons_.size()) SetActiveControl(*buttons_[focused]);
    }

    void CloseAfter(int intervalMs, int timeoutResult) {
        const int result = timeoutResult != 0 ? timeoutResult : buttons_.front()->ModalResult;
        AddTimer([this, result] { SetModalResult(result); }).Start(intervalMs);
    }

private:
    void DoShow() override { MessageBeep(flags_ & MB_ICONMASK); }

    SIZE Arrange(SIZE) override {
        SIZE button{};
        for (const TButton* each : buttons_) {
            const SIZE size = each->PreferredSize();
            button = {std::max(button.cx, size.cx), size.cy};
        }
        const int rowWidth = button.cx * (9 * buttons_.size() - 1) / 8;

        const int margin = Scale(kMargin);
        const int icon = icon_ ? Scale(kIconSide) : 0;
        const int textLeft = icon_ ? icon + 2 * margin : margin;
        const int textRoom = ScreenSize().cx - kScreenMargin - margin - textLeft;
        SIZE text = text_.PreferredSize();
        if (text.cx > textRoom) text = {textRoom, text_.TextSize(text_.Text(), textRoom).cy};
        const int body = std::max<int>(text.cy, icon);
        const SIZE client{std::max<int>({textLeft + text.cx + margin, rowWidth + 2 * margin, TitleWidth()}),
                          2 * margin + body + button.cy * 6 / 4};

        if (icon_) icon_->Place(margin, margin, {icon, icon});
        text_.Place(textLeft, margin + (body - text.cy) / 2, text);
        int left = (client.cx - rowWidth) / 2;
        for (TButton* each : buttons_) {
            each->Place(left, client.cy - button.cy * 5 / 4, button);
            left += button.cx * 9 / 8;
        }
        return client;
    }

    unsigned flags_;
    TLabel& text_;
    TControl* icon_ = nullptr;
    std::vector<TButton*> buttons_;
};

}  // namespace

int ShowMessageBox(std::string_view text, unsigned flags, int autoCloseMs) {
    return ShowMessageBoxEx(text, flags, autoCloseMs, 0);
}

int ShowMessageBoxEx(std::string_view text, unsigned flags, int autoCloseMs, int timeoutResult) {
    TfrmKmxMessageBox box(text, kApplicationTitle, flags);
    if (autoCloseMs != 0) box.CloseAfter(autoCloseMs, timeoutResult);
    return box.ShowModal();
}

int ShowMessageBoxCaption(std::string_view text, std::string_view caption, unsigned flags) {
    return TfrmKmxMessageBox(text, caption, flags).ShowModal();
}

void ShowMessageOk(std::string_view text) {
    ShowMessageBoxCaption(text, kApplicationTitle, MB_OK);
}
