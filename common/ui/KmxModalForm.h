// The windows shown while the caller keeps working: even modeless, they disable the thread's other windows.
#pragma once

#include "common/ui/Form.h"

// A message with a button under it, and perhaps a gauge or an animation. It has no close box.
class TKmxModalForm : public TForm {
public:
    // An empty caption hides the button, which is the default and the cancel button.
    TKmxModalForm(std::string_view buttonCaption, TNotifyEvent onButtonClick);

    // Painted at once. The window grows where the text needs it.
    void SetMessage(std::string_view text);
    TButton& Button() { return button_; }

protected:
    // Stands above the message.
    void SetIndicator(TControl& indicator) { indicator_ = &indicator; }
    SIZE Arrange(SIZE least) override;
    void DoShow() override { DisableOtherWindows(); }

private:
    TLabel& message_;
    TButton& button_;
    TControl* indicator_ = nullptr;
};
