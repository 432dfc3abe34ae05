#include "common/ui/KmxProgressForm.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr int kGaugeHeight = 18;

class TGauge : public TControl {
public:
    explicit TGauge(TForm& form) : TControl(form, CommonControlClass(PROGRESS_CLASSA, ICC_PROGRESS_CLASS), PBS_SMOOTH) {
        GrowsWide = true;
        Send(PBM_SETBARCOLOR, 0, GetSysColor(COLOR_ACTIVECAPTION));
    }

    SIZE PreferredSize() const override { return {0, Form().Scale(kGaugeHeight)}; }
};

}  // namespace

TKmxProgressForm::TKmxProgressForm(int min, int max, std::string_view cancelCaption, TNotifyEvent onCancel)
    : TKmxModalForm(cancelCaption, std::move(onCancel)), gauge_(Add<TGauge>()), min_(min), max_(max) {
    SetIndicator(gauge_);
    if (!Button().OnClick) Button().ModalResult = IDCANCEL;
}

std::unique_ptr<TKmxProgressForm> TKmxProgressForm::CreatePolling(int min, int max, std::string_view cancelCaption,
                                                                  TNotifyEvent onCancel, int intervalMs,
                                                                  TNotifyEvent onTimer) {
    auto form = std::make_unique<TKmxProgressForm>(min, max, cancelCaption, std::move(onCancel));
    form->AddTimer(std::move(onTimer)).Start(intervalMs);
    return form;
}

bool TKmxProgressForm::Step(int delta) {
    SetPosition(position_ + delta);
    return max_ > position_;
}

void TKmxProgressForm::SetPosition(int position) {
    position_ = position;
    if (BarWidth() != drawnWidth_) DrawBar();
}

SIZE TKmxProgressForm::Arrange(SIZE least) {
    const SIZE size = TKmxModalForm::Arrange(least);
    // The gauge counts in pixels.
    gaugeWidth_ = gauge_.Size().cx;
    gauge_.Send(PBM_SETRANGE32, 0, gaugeWidth_);
    DrawBar();
    return size;
}

int TKmxProgressForm::BarWidth() const {
    if (max_ <= min_) return 0;
    const std::int64_t done = std::int64_t{std::clamp(position_, min_, max_)} - min_;
    return gaugeWidth_ * done / (std::int64_t{max_} - min_);
}

void TKmxProgressForm::DrawBar() {
    drawnWidth_ = BarWidth();
    gauge_.Send(PBM_SETPOS, drawnWidth_);
    UpdateWindow(gauge_.Handle());
}
