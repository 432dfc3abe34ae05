#include "common/ui/KmxModalForm.h"

#include <algorithm>

namespace {

constexpr int kMargin = 12;
constexpr int kWidth = 340;
constexpr int kLeastMessageLines = 2;

}  // namespace

TKmxModalForm::TKmxModalForm(std::string_view buttonCaption, TNotifyEvent onButtonClick)
    : TForm(kApplicationTitle, TFormStyle::NoCloseBox),
      message_(Add<TLabel>("", SS_CENTER)),
      button_(Add<TButton>(buttonCaption, std::move(onButtonClick))) {
    button_.SetVisible(!buttonCaption.empty());
    SetDefaultButton(button_);
    SetCancelButton(button_);
}

void TKmxModalForm::SetMessage(std::string_view text) {
    if (text == message_.Text()) return;
    message_.SetText(text);
    // Most messages take the room of the last, and then the rest of the window need not flicker.
    if (const SIZE room = message_.Size(); message_.TextSize(text, room.cx).cy != room.cy) Rearrange();
    UpdateWindow(message_.Handle());
}

SIZE TKmxModalForm::Arrange(SIZE least) {
    const int margin = Scale(kMargin);
    const SIZE button = button_.Visible() ? button_.PreferredSize() : SIZE{};
    SIZE indicator = indicator_ ? indicator_->PreferredSize() : SIZE{};
    const int width = std::max<int>({Scale(kWidth), button.cx, indicator.cx});
    if (indicator_ && indicator_->GrowsWide) indicator.cx = width;

    const int above = margin + (indicator.cy > 0 ? indicator.cy + margin : 0);
    const int below = margin + (button.cy > 0 ? button.cy + margin : 0);
    const int text = message_.TextSize(message_.Text(), width).cy;
    const int room = std::max<int>({text, kLeastMessageLines * LineHeight(), least.cy - above - below});

    if (indicator_) indicator_->Place(margin + (width - indicator.cx) / 2, margin, indicator);
    message_.Place(margin, above + (room - text) / 2, {width, text});
    button_.Place(margin + (width - button.cx) / 2, above + room + margin, button);
    return {width + 2 * margin, above + room + below};
}
