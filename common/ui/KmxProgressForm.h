// A gauge that runs up to a limit while the caller waits for an outside system.
#pragma once

#include <memory>

#include "common/ui/KmxModalForm.h"

class TKmxProgressForm : public TKmxModalForm {
public:
    // An empty caption hides the button. Without a handler the button ends the modal loop with IDCANCEL.
    TKmxProgressForm(int min, int max, std::string_view cancelCaption = {}, TNotifyEvent onCancel = {});

    // `onTimer` is called from now until the form is freed, whenever messages are dispatched.
    static std::unique_ptr<TKmxProgressForm> CreatePolling(int min, int max, std::string_view cancelCaption,
                                                           TNotifyEvent onCancel, int intervalMs, TNotifyEvent onTimer);

    // False once the maximum is reached.
    bool Step(int delta = 1);
    void SetPosition(int position);
    int Position() const { return position_; }

private:
    SIZE Arrange(SIZE least) override;
    int BarWidth() const;
    void DrawBar();

    TControl& gauge_;
    int min_;
    int max_;
    int position_ = 0;
    int gaugeWidth_ = 0;
    int drawnWidth_ = 0;
};
