#include "common/ui/KmxWaitForm.h"

#include <commctrl.h>

#include <array>

namespace {

// The shell's resource number of each TCommonAVI.
constexpr std::array kClipResources{0, 150, 151, 152, 160, 161, 162, 163, 164};

class TAnimate : public TControl {
public:
    TAnimate(TForm& form, TCommonAVI clip)
        : TControl(form, CommonControlClass(ANIMATE_CLASSA, ICC_ANIMATE_CLASS), ACS_TRANSPARENT | ACS_TIMER) {
        if (clip == TCommonAVI::None) return;
        shell_.Reset(LoadLibraryA("shell32.dll"));
        // The control takes the size of its clip, and stays empty without one.
        if (Send(ACM_OPENA, reinterpret_cast<WPARAM>(shell_.Get()), kClipResources.at(static_cast<int>(clip)))) {
            Animate_Play(Handle(), 0, -1, -1);
        }
    }
    ~TAnimate() override { Send(ACM_OPENA); }

private:
    TLibraryHandle shell_;
};

}  // namespace

TKmxWaitForm::TKmxWaitForm(TCommonAVI clip, std::string_view buttonCaption, TNotifyEvent onButtonClick)
    : TKmxModalForm(buttonCaption, std::move(onButtonClick)) {
    SetIndicator(Add<TAnimate>(clip));
    Button().ModalResult = IDCANCEL;
}

std::unique_ptr<TKmxWaitForm> TKmxWaitForm::CreateAndShow(TCommonAVI clip, std::string_view buttonCaption,
                                                          TNotifyEvent onButtonClick) {
    auto form = std::make_unique<TKmxWaitForm>(clip, buttonCaption, std::move(onButtonClick));
    form->Show();
    return form;
}
