/*
 * Hosts the driver's settings form in a property frame as a COM property page. The frame gives the
 * page its site and the driver, and Activate then builds the form, hands it that driver and shows
 * it in the frame's window. Edits are announced through the site, Apply has the form write them to
 * the driver, and Deactivate destroys the form. Keys come in through TranslateAccelerator and are
 * shared out between the form's controls and the frame.
 */
#include "ActiveX/host/untPropertyPage.h"

#include <ocidl.h>

#include <memory>

#include "ActiveX/host/fmuPropertyPage.h"
#include "common/rtl/Text.h"

namespace {

constexpr CLSID kPropertyPageID = {0xF2804C5A, 0x7274, 0x4EDB, {0x94, 0x1D, 0x7F, 0x3C, 0x86, 0x8F, 0xAB, 0xEB}};

// GetKeyState sets the high bit of its SHORT while the key is down, so a held key reads as
// negative.
bool IsHeld(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

class TPropertyPage final : public TImplements<TComObject, IPropertyPage> {
public:
    STDMETHODIMP SetPageSite(IPropertyPageSite* site) override {
        site_ = site;
        return S_OK;
    }

    STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override {
        return ComReturn(info, [&] {
            // The size and title are needed before the page is active, so a throwaway form is
            // built just to be measured.
            const auto sample = CreateForm();
            const SIZE size = sample->WantedSize();
            const std::wstring title = AnsiToWide(sample->Text());
            // The frame frees the title, so it must be in task memory. The extra character is the
            // terminating null: a title of 9 characters copies 10.
            return PROPPAGEINFO{sizeof *info, CopyToTaskMemory<OLECHAR>({title.c_str(), title.size() + 1}), size};
        });
    }

    // Only the first object is edited. A count of zero lets go of the driver, and an object
    // without IDispatch is refused with the previous driver kept.
    STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override {
        if (count > 0 && !objects) return E_POINTER;
        const auto driver = QueryAs<IDispatch>(count > 0 ? objects[0] : nullptr, IID_IDispatch);
        if (count > 0 && !driver) return E_NOINTERFACE;
        driver_ = TOleObject(driver);
        return ComGuard([&] {
            if (form_) form_->SetDriver(driver_);
        });
    }

    STDMETHODIMP Activate(HWND parent, LPCRECT area, BOOL) override {
        if (!area) return E_POINTER;
        if (form_) return E_UNEXPECTED;
        return ComGuard([&] {
            auto form = CreateForm();
            form->OnStatusChange = [this] {
                if (site_) site_->OnStatusChange(IsPageDirty() == S_OK ? PROPPAGESTATUS_DIRTY : PROPPAGESTATUS_CLEAN);
            };
            form->SetDriver(driver_);
            form->ShowIn(parent, *area);
            // Stored last: if SetDriver or ShowIn throws, the local form is destroyed and the page
            // stays inactive.
            form_ = std::move(form);
        });
    }

    STDMETHODIMP Deactivate() override {
        // form_ is emptied before the driver is taken away, so a status change raised meanwhile
        // finds no form and reports a clean page.
        return WithForm([&] { std::exchange(form_, nullptr)->SetDriver({}); });
    }

    STDMETHODIMP Show(UINT command) override {
        return WithForm([&] { ShowWindow(form_->Handle(), command); });
    }

    STDMETHODIMP Move(LPCRECT area) override {
        if (!area) return E_POINTER;
        return WithForm([&] { form_->MoveTo(*area); });
    }

    STDMETHODIMP IsPageDirty() override { return form_ && form_->Modified() ? S_OK : S_FALSE; }

    STDMETHODIMP Apply() override {
        return ComGuard([&] { return !form_ || form_->UpdateObject() ? S_OK : E_FAIL; });
    }

    STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }

    STDMETHODIMP TranslateAccelerator(MSG* message) override {
        if (!message) return E_POINTER;
        return WithForm([&] { return TakeKey(*message) ? S_OK : S_FALSE; });
    }

private:
    // Outside Activate and Deactivate there is no form, and the body is not run.
    template <class Body>
    HRESULT WithForm(Body body) {
        return form_ ? ComGuard(body) : E_UNEXPECTED;
    }

    std::unique_ptr<TfrmPropertyPage> CreateForm() const {
        auto form = std::make_unique<TfrmPropertyPage>();
        form->Font = font_;
        return form;
    }

    // To the frame's dialog manager the page is a single control, so it moves the focus among its own.
    bool TakeKey(MSG& message) {
        if (message.message != WM_KEYDOWN) return false;
        if (message.wParam == VK_TAB && !IsHeld(VK_CONTROL)) return TakeTab(message);
        const TControl* control = form_->FindControlByHandle(message.hwnd);
        if (!control) return false;

        const LRESULT kind = control->Send(WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
        // Enter on a focused button presses that button, not the frame's default one.
        if (message.wParam == VK_RETURN && kind & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            form_->Send(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(message.hwnd), BN_CLICKED));
            return true;
        }
        // These close the frame or turn its pages, unless a list that is open wants them.
        const bool frameKey = message.wParam == VK_RETURN || message.wParam == VK_ESCAPE || message.wParam == VK_TAB ||
                              (IsHeld(VK_CONTROL) && (message.wParam == VK_PRIOR || message.wParam == VK_NEXT));
        if (frameKey && !(kind & DLGC_WANTMESSAGE)) return FrameTakes(message);
        // IsDialogMessageA dispatches what it handles, so true tells the frame to drop the
        // message.
        return IsDialogMessageA(form_->Handle(), &message);
    }

    // With controls A, B and C, Tab on C yields A, the entrance, so the frame is offered the key
    // first; if it declines, the focus wraps to A. Shift+Tab on A does the same with C.
    bool TakeTab(MSG& message) {
        const HWND page = form_->Handle();
        const bool back = IsHeld(VK_SHIFT);
        const HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
        const HWND entrance = back ? GetNextDlgTabItem(page, first, TRUE) : first;
        // From outside, the key is the frame's way to hand the focus over.
        const bool inside = IsChild(page, message.hwnd);
        const HWND next = inside ? GetNextDlgTabItem(page, message.hwnd, back) : entrance;
        if (inside && next == entrance && FrameTakes(message)) return true;
        form_->Send(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        return true;
    }

    bool FrameTakes(MSG& message) const {
        // The key may close the frame, which then takes its site back.
        const TComPtr<IPropertyPageSite> site = site_;
        return site && site->TranslateAccelerator(&message) == S_OK;
    }

    // The frame keeps the size that it was told, also when the page itself changes the dialog font.
    const TFont font_ = DialogFont();
    TComPtr<IPropertyPageSite> site_;
    TOleObject driver_;
    // Between Activate and Deactivate.
    std::unique_ptr<TfrmPropertyPage> form_;
};

}  // namespace

constinit const TComClass kPropertyPageClass{
    .ClassID = kPropertyPageID,
    .Description = "Драйвер платёжных систем: настройка свойств",
    .Create = CreateInstanceOf<TPropertyPage>,
};
