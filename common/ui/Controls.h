// The controls of a form. They are made by TForm::Add, belong to their form, and know how much room they need.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/Font.h"
#include "common/ui/Window.h"

class TForm;

using TNotifyEvent = std::function<void()>;

class TControl : public TWindow {
public:
    TControl(TForm& form, const char* windowClass, DWORD style, DWORD extendedStyle = 0, std::string_view text = {});

    // The value was changed by the operator, by SetText or by SetChecked.
    TNotifyEvent OnChange;
    // The focus has gone to another control of the same window.
    TNotifyEvent OnExit;
    // True keeps the key from the control.
    std::function<bool(int virtualKey)> OnKeyDown;
    // Derives a font of its own from the form's.
    std::function<void(TFont&)> AdjustFont;
    // Whether a layout gives the control its spare width, and its spare height.
    bool GrowsWide = false;
    bool GrowsTall = false;

    TForm& Form() const { return form_; }
    // Followers, such as the control's label, are enabled, disabled, shown and hidden with it.
    void AddFollower(TControl& follower) { followers_.push_back(&follower); }
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    void Focus();
    // Runs `change` without a change notice.
    void Silently(const std::function<void()>& change);

    HFONT FontHandle() const { return reinterpret_cast<HFONT>(Send(WM_GETFONT)); }
    SIZE TextSize(std::string_view text, int wrapWidth = 0) const { return MeasureText(FontHandle(), text, wrapWidth); }
    virtual SIZE PreferredSize() const { return Size(); }
    // The tab order is the order in which controls were placed.
    virtual void Place(int left, int top, SIZE size);
    // False, after telling the operator, when the form must not be accepted with this value.
    virtual bool Validate() { return true; }

protected:
    friend class TForm;
    friend class TKmxEditButtonCustom;

    LRESULT WndProc(const TMessage& message) override;
    void HandleFailure() noexcept override;
    // The notification code of a WM_COMMAND from this control.
    virtual void Command(int) {}
    virtual void Draw(const DRAWITEMSTRUCT&) {}
    virtual std::optional<COLORREF> TextColor() const { return std::nullopt; }
    virtual void ApplyFont(const TFont& formFont, HFONT formHandle);
    void Changed();

private:
    TForm& form_;
    std::vector<TControl*> followers_;
    TFontHandle ownFont_;
    bool silent_ = false;
};

// An "&" is shown as it stands. Text that is wider than the label wraps.
class TLabel : public TControl {
public:
    TLabel(TForm& form, std::string_view text, DWORD alignment = SS_LEFT);

    TNotifyEvent OnClick;
    std::optional<COLORREF> Color;

    SIZE PreferredSize() const override { return TextSize(Text()); }

private:
    void Command(int code) override;
    std::optional<COLORREF> TextColor() const override { return Color; }
};

class TButton : public TControl {
public:
    TButton(TForm& form, std::string_view caption, TNotifyEvent onClick = {}, int modalResult = 0);

    TNotifyEvent OnClick;
    // When not 0, the form's result after a click.
    int ModalResult;
    // As small as its caption allows, to stand beside an edit.
    bool Compact = false;

    // Does nothing while the button is hidden or disabled.
    void Click();
    SIZE PreferredSize() const override;

private:
    void Command(int code) override;
};

class TCheckBox : public TControl {
public:
    TCheckBox(TForm& form, std::string_view caption, bool captionOnLeft = false);

    bool Checked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
    void SetChecked(bool checked);
    int BoxWidth() const;
    SIZE PreferredSize() const override;

private:
    void Command(int code) override;
};

class TEdit : public TControl {
public:
    // `style` takes ES_ flags, such as ES_PASSWORD, ES_UPPERCASE and ES_READONLY.
    explicit TEdit(TForm& form, DWORD style = 0);

    // The least width, in digits.
    int Columns = 24;

    void SetText(std::string_view text) override;
    TEdit& SetMaxLength(int length);
    TEdit& SetUpperCase();
    void SelectAll() { Send(EM_SETSEL, 0, -1); }
    SIZE PreferredSize() const override;

protected:
    void Command(int code) override;
};

// Lines are not wrapped.
class TMemo : public TEdit {
public:
    explicit TMemo(TForm& form, DWORD alignment = ES_LEFT);

    int Rows = 5;

    SIZE PreferredSize() const override;

private:
    LRESULT WndProc(const TMessage& message) override;
};

struct TSelectItem {
    std::string Text;
    int Id;
};

// What a list and a drop-down list share: lines that carry ids, one of which may be selected. Setting the selection
// gives no change notice.
class TItemsControl : public TControl {
public:
    static constexpr int kNone = -1;

    const std::vector<TSelectItem>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    void Add(std::string_view text, int id = 0);
    void SetItems(std::vector<TSelectItem> items);
    // Each line's id is its index.
    void SetTexts(const std::vector<std::string>& texts);

    int ItemIndex() const { return Send(messages_.GetSelection); }
    void SetItemIndex(int index);
    // The first line with that id, or kNone.
    int IndexOfId(int id) const;

protected:
    struct TMessages {
        UINT Add, Clear, GetSelection, SetSelection;
    };

    TItemsControl(TForm& form, const char* windowClass, DWORD style, DWORD extendedStyle, const TMessages& messages);
    int WidestItem() const;

private:
    TMessages messages_;
    std::vector<TSelectItem> items_;
};

class TComboBox : public TItemsControl {
public:
    explicit TComboBox(TForm& form);

    TNotifyEvent OnDropDown;
    int DropDownCount = 8;

    SIZE PreferredSize() const override;
    void Place(int left, int top, SIZE size) override;

private:
    void Command(int code) override;
};

class TListBox : public TItemsControl {
public:
    using TDrawItemEvent = std::function<void(const DRAWITEMSTRUCT&)>;

    // A list that draws its own lines has no border.
    explicit TListBox(TForm& form, TDrawItemEvent onDrawItem = {});

    TNotifyEvent OnDblClick;
    int Rows = 10;

    SIZE PreferredSize() const override;

private:
    void Command(int code) override;
    void Draw(const DRAWITEMSTRUCT& item) override;

    TDrawItemEvent onDrawItem_;
};

void SetComboDropDownWidth(TComboBox& combo, int width);
// Selects nothing when no line has the id.
void ComboSelectObject(TComboBox& combo, int id);
// Without a selection the first line's id; 0 for an empty list.
int ComboSelectedObject(const TComboBox& combo);

void SetCheckedSilent(TCheckBox& box, bool checked);
void SetEditTextSilent(TEdit& edit, std::string_view text);
// Takes any kind of line break.
void SetMemoTextSilent(TMemo& memo, std::string_view text);

// Loads one of the common controls by its ICC_ flag and gives its class name back.
const char* CommonControlClass(const char* name, DWORD kind);
