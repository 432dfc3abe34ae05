#include "common/ui/Controls.h"

#include <commctrl.h>

#include <algorithm>

#include "common/rtl/ScopeExit.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"
#include "common/ui/Form.h"

namespace {

// In pixels at the standard font: see TForm::Scale.
constexpr SIZE kButtonSize{75, 23};
constexpr int kButtonPadding = 20;
constexpr int kCompactButtonPadding = 8;
constexpr int kCheckGap = 8;
constexpr int kLeastListWidth = 120;
constexpr int kMostListWidth = 320;

// What the border and the margins of an edit or a list take, whatever the font.
constexpr int kFieldFrame = 8;

SIZE CaptionSize(const TControl& control) {
    return MeasureText(control.FontHandle(), control.Text(), 0, DT_SINGLELINE);
}

}  // namespace

TControl::TControl(TForm& form, const char* windowClass, DWORD style, DWORD extendedStyle, std::string_view text)
    : TWindow(CreateWindowExA(extendedStyle, windowClass, std::string(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0,
                              0, 0, 0, form.Handle(), reinterpret_cast<HMENU>(form.NextControlId()), nullptr, nullptr)),
      form_(form) {}

void TControl::SetEnabled(bool enabled) {
    // A disabled control that kept the focus would leave the keyboard dead.
    if (!enabled && GetFocus() == Handle()) form_.Send(WM_NEXTDLGCTL);
    EnableWindow(Handle(), enabled);
    for (TControl* follower : followers_) follower->SetEnabled(enabled);
}

void TControl::SetVisible(bool visible) {
    ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
    for (TControl* follower : followers_) follower->SetVisible(visible);
}

void TControl::Focus() {
    // Unlike SetFocus, this moves the default button's frame too.
    form_.Send(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Handle()), TRUE);
}

void TControl::Silently(const std::function<void()>& change) {
    const ScopeExit restore([this, before = std::exchange(silent_, true)] { silent_ = before; });
    change();
}

void TControl::Place(int left, int top, SIZE size) {
    SetWindowPos(Handle(), HWND_BOTTOM, left, top, size.cx, size.cy, SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

LRESULT TControl::WndProc(const TMessage& message) {
    if (message.Id == WM_KEYDOWN && OnKeyDown && OnKeyDown(message.WParam)) return 0;
    const LRESULT result = TWindow::WndProc(message);
    if (message.Id == WM_KILLFOCUS && OnExit &&
        IsChild(GetAncestor(Handle(), GA_ROOT), reinterpret_cast<HWND>(message.WParam))) {
        OnExit();
    }
    return result;
}

void TControl::HandleFailure() noexcept {
    form_.HandleFailure();
}

void TControl::ApplyFont(const TFont& formFont, HFONT formHandle) {
    TFontHandle own;
    if (AdjustFont) {
        TFont font = formFont;
        AdjustFont(font);
        own = MakeFont(font);
    }
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(own ? own.Get() : formHandle), TRUE);
    ownFont_ = std::move(own);
}

void TControl::Changed() {
    if (!silent_) form_.ControlChanged(*this);
}

TLabel::TLabel(TForm& form, std::string_view text, DWORD alignment)
    : TControl(form, "STATIC", alignment | SS_NOPREFIX | SS_EDITCONTROL | SS_NOTIFY, 0, text) {}

void TLabel::Command(int code) {
    if (code == STN_CLICKED && OnClick) OnClick();
}

TButton::TButton(TForm& form, std::string_view caption, TNotifyEvent onClick, int modalResult)
    : TControl(form, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, caption),
      OnClick(std::move(onClick)),
      ModalResult(modalResult) {}

void TButton::Click() {
    if (!Visible() || !Enabled()) return;
    if (ModalResult != 0) Form().SetModalResult(ModalResult);
    if (OnClick) OnClick();
}

SIZE TButton::PreferredSize() const {
    const int caption = CaptionSize(*this).cx;
    if (Compact) {
        const int side = Form().LineHeight() + kFieldFrame;
        return {std::max(side, caption + Form().Scale(kCompactButtonPadding)), side};
    }
    return {std::max(Form().Scale(kButtonSize.cx), caption + Form().Scale(kButtonPadding)),
            Form().Scale(kButtonSize.cy)};
}

void TButton::Command(int code) {
    if (code == BN_CLICKED) Click();
}

TCheckBox::TCheckBox(TForm& form, std::string_view caption, bool captionOnLeft)
    : TControl(form, "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | (captionOnLeft ? BS_LEFTTEXT : 0), 0, caption) {}

void TCheckBox::SetChecked(bool checked) {
    if (checked == Checked()) return;
    Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
    Changed();
}

int TCheckBox::BoxWidth() const {
    return GetSystemMetrics(SM_CXMENUCHECK);
}

SIZE TCheckBox::PreferredSize() const {
    const SIZE caption = CaptionSize(*this);
    return {caption.cx + Form().Scale(kCheckGap) + BoxWidth(), std::max<int>(caption.cy, BoxWidth()) + kFieldFrame / 2};
}

void TCheckBox::Command(int code) {
    if (code == BN_CLICKED) Changed();
}

TEdit::TEdit(TForm& form, DWORD style) : TControl(form, "EDIT", WS_TABSTOP | ES_AUTOHSCROLL | style, WS_EX_CLIENTEDGE) {
    GrowsWide = true;
}

void TEdit::SetText(std::string_view text) {
    // Windows reports a new text for one line but not for several.
    const std::string before = Text();
    Silently([&] { TControl::SetText(text); });
    if (Text() != before) Changed();
}

TEdit& TEdit::SetMaxLength(int length) {
    Send(EM_SETLIMITTEXT, length);
    return *this;
}

TEdit& TEdit::SetUpperCase() {
    SetStyle(ES_UPPERCASE);
    return *this;
}

SIZE TEdit::PreferredSize() const {
    const SIZE digits = TextSize(std::string(Columns, '0'));
    return {digits.cx + kFieldFrame, digits.cy + kFieldFrame};
}

void TEdit::Command(int code) {
    if (code == EN_CHANGE) Changed();
}

TMemo::TMemo(TForm& form, DWORD alignment)
    : TEdit(form, alignment | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL) {
    GrowsTall = true;
    Columns = 36;
}

SIZE TMemo::PreferredSize() const {
    return {TEdit::PreferredSize().cx + GetSystemMetrics(SM_CXVSCROLL), Rows * TextSize("0").cy + kFieldFrame};
}

LRESULT TMemo::WndProc(const TMessage& message) {
    const LRESULT result = TEdit::WndProc(message);
    if (message.Id != WM_GETDLGCODE) return result;
    // Tab and Esc are the form's; and a text selected on entry would be lost to the first key.
    const bool formKey = message.WParam == VK_TAB || message.WParam == VK_ESCAPE;
    return result & ~DLGC_HASSETSEL & ~(formKey ? DLGC_WANTALLKEYS : 0);
}

TItemsControl::TItemsControl(TForm& form, const char* windowClass, DWORD style, DWORD extendedStyle,
                             const TMessages& messages)
    : TControl(form, windowClass, WS_TABSTOP | WS_VSCROLL | style, extendedStyle), messages_(messages) {
    GrowsWide = true;
}

void TItemsControl::Add(std::string_view text, int id) {
    items_.push_back({std::string(text), id});
    Send(messages_.Add, 0, reinterpret_cast<LPARAM>(items_.back().Text.c_str()));
}

void TItemsControl::SetItems(std::vector<TSelectItem> items) {
    Send(messages_.Clear);
    items_.clear();
    for (const TSelectItem& item : items) Add(item.Text, item.Id);
}

void TItemsControl::SetTexts(const std::vector<std::string>& texts) {
    SetItems({});
    for (const std::string& text : texts) Add(text, Count());
}

void TItemsControl::SetItemIndex(int index) {
    Send(messages_.SetSelection, index >= 0 && index < Count() ? index : kNone);
}

int TItemsControl::IndexOfId(int id) const {
    const auto found = std::ranges::find(items_, id, &TSelectItem::Id);
    return found == items_.end() ? kNone : found - items_.begin();
}

int TItemsControl::WidestItem() const {
    int widest = 0;
    for (const TSelectItem& item : items_) widest = std::max<int>(widest, TextSize(item.Text).cx);
    return widest + GetSystemMetrics(SM_CXVSCROLL) + 2 * kFieldFrame;
}

TComboBox::TComboBox(TForm& form)
    : TItemsControl(form, "COMBOBOX", CBS_DROPDOWNLIST, 0,
                    {CB_ADDSTRING, CB_RESETCONTENT, CB_GETCURSEL, CB_SETCURSEL}) {}

SIZE TComboBox::PreferredSize() const {
    // The closed list chooses its own height.
    return {std::clamp(WidestItem(), Form().Scale(kLeastListWidth), Form().Scale(kMostListWidth)), Size().cy};
}

void TComboBox::Place(int left, int top, SIZE size) {
    size.cy += DropDownCount * Send(CB_GETITEMHEIGHT) + 2 * GetSystemMetrics(SM_CYBORDER);
    TControl::Place(left, top, size);
}

void TComboBox::Command(int code) {
    if (code == CBN_SELCHANGE) Changed();
    if (code == CBN_DROPDOWN && OnDropDown) OnDropDown();
}

TListBox::TListBox(TForm& form, TDrawItemEvent onDrawItem)
    : TItemsControl(form, "LISTBOX",
                    LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | (onDrawItem ? LBS_OWNERDRAWFIXED : 0),
                    onDrawItem ? 0 : WS_EX_CLIENTEDGE, {LB_ADDSTRING, LB_RESETCONTENT, LB_GETCURSEL, LB_SETCURSEL}),
      onDrawItem_(std::move(onDrawItem)) {
    GrowsTall = true;
}

SIZE TListBox::PreferredSize() const {
    return {std::clamp(WidestItem(), Form().Scale(kLeastListWidth), static_cast<int>(ScreenSize().cx * 3 / 4)),
            Rows * Send(LB_GETITEMHEIGHT) + 2 * GetSystemMetrics(SM_CYEDGE)};
}

void TListBox::Command(int code) {
    if (code == LBN_SELCHANGE) Changed();
    if (code == LBN_DBLCLK && OnDblClick) OnDblClick();
}

void TListBox::Draw(const DRAWITEMSTRUCT& item) {
    // An empty list asks for its focus frame with no line.
    if (item.itemID < Items().size()) onDrawItem_(item);
}

void SetComboDropDownWidth(TComboBox& combo, int width) {
    combo.Send(CB_SETDROPPEDWIDTH, width);
}

void ComboSelectObject(TComboBox& combo, int id) {
    combo.SetItemIndex(combo.IndexOfId(id));
}

int ComboSelectedObject(const TComboBox& combo) {
    return combo.Count() == 0 ? 0 : combo.Items().at(std::max(combo.ItemIndex(), 0)).Id;
}

void SetCheckedSilent(TCheckBox& box, bool checked) {
    box.Silently([&] { box.SetChecked(checked); });
}

void SetEditTextSilent(TEdit& edit, std::string_view text) {
    edit.Silently([&] { edit.SetText(text); });
}

void SetMemoTextSilent(TMemo& memo, std::string_view text) {
    std::string lines = TStringList(text).Text();
    if (!text.empty() && !text.ends_with('\n') && !text.ends_with('\r')) lines.resize(lines.rfind(kLineBreak));
    SetEditTextSilent(memo, lines);
}

const char* CommonControlClass(const char* name, DWORD kind) {
    const INITCOMMONCONTROLSEX wanted{sizeof wanted, kind};
    InitCommonControlsEx(&wanted);
    return name;
}
