#include "common/ui/RowForm.h"

#include <algorithm>

#include "common/KmxStrUtils.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/KmxInputDialogs.h"
#include "common/ui/SystemDialogs.h"

TRowForm::TRowForm(std::string_view caption, TFormStyle style)
    : TForm(caption, style),
      ok_(Add<TButton>("OK", [this] { Accept(); })),
      cancel_(Add<TButton>("Отмена", nullptr, IDCANCEL)) {
    if (style == TFormStyle::Page) {
        ok_.SetVisible(false);
        cancel_.SetVisible(false);
    } else {
        SetDefaultButton(ok_);
        SetCancelButton(cancel_);
    }
}

void TRowForm::AddRow(std::string_view label, TControl& control) {
    const bool continues = std::exchange(sameLine_, false) && !lines_.empty();
    if (!continues) lines_.push_back({group_});
    TLine& line = lines_.back();
    if (!label.empty()) {
        TLabel& caption = Add<TLabel>(label);
        control.AddFollower(caption);
        (continues ? line.Cells : line.Labels).push_back(&caption);
    }
    line.Cells.push_back(&control);
    lastControl_ = &control;
}

TCheckBox& TRowForm::Check(std::string_view caption, bool& value) {
    TCheckBox& box = Row<TCheckBox>({}, caption, caption.ends_with(':'));
    Bind([&] { box.SetChecked(value); }, [&] { value = box.Checked(); });
    return box;
}

TComboBox& TRowForm::Choice(std::string_view label, const std::vector<std::string>& items, int& index) {
    TComboBox& combo = Row<TComboBox>(label);
    combo.SetTexts(items);
    return BindId(combo, index);
}

TComboBox& TRowForm::ChoiceById(std::string_view label, std::vector<TSelectItem> items, int& id) {
    TComboBox& combo = Row<TComboBox>(label);
    combo.SetItems(std::move(items));
    return BindId(combo, id);
}

TComboBox& TRowForm::BindId(TComboBox& combo, int& id) {
    // A stored value that no line carries shows no line, and OK must not turn it into the first line's.
    Bind([&] { ComboSelectObject(combo, id); },
         [&] {
             if (combo.ItemIndex() != TComboBox::kNone) id = ComboSelectedObject(combo);
         });
    return combo;
}

TEdit& TRowForm::Text(std::string_view label, std::string& value) {
    return BindText(Row<TEdit>(label), value);
}

TEdit& TRowForm::Password(std::string_view label, std::string& value) {
    TEdit& edit = Row<TEdit>(label, ES_PASSWORD);
    edit.Send(EM_SETPASSWORDCHAR, '*');
    return BindText(edit, value);
}

TEdit& TRowForm::BindText(TEdit& edit, std::string& value) {
    Bind([&] { edit.SetText(value); }, [&] { value = edit.Text(); });
    return edit;
}

TMemo& TRowForm::Memo(std::string_view label, std::string& value, DWORD alignment) {
    TMemo& memo = Row<TMemo>(label, alignment);
    Bind([&] { SetMemoTextSilent(memo, value); }, [&] { value = memo.Text(); });
    return memo;
}

TKmxIntNumberEdit& TRowForm::Number(std::string_view label, int& value, int min, int max) {
    auto& edit = Row<TKmxIntNumberEdit>(label, min, max);
    Bind([&] { edit.SetValue(value); }, [&] { value = edit.Value(); });
    return edit;
}

TKmxDoubleNumberEdit& TRowForm::Number(std::string_view label, double& value, double min, double max, int decimals) {
    auto& edit = Row<TKmxDoubleNumberEdit>(label, min, max, decimals);
    // The edit would refuse a value beyond its limits, and the 0 left in it would be stored.
    Bind([&] { edit.SetValue(std::clamp(value, edit.MinValue, edit.MaxValue)); }, [&] { value = edit.Value(); });
    return edit;
}

TEdit& TRowForm::Folder(std::string_view label, std::string& path, std::string dialogCaption) {
    TEdit& edit = Text(label, path);
    SideButton("...", [&edit, dialogCaption] {
        if (const auto chosen = BrowseForFolder(dialogCaption, edit.Text())) edit.SetText(*chosen);
    });
    return edit;
}

TEdit& TRowForm::File(std::string_view label, std::string& path) {
    TEdit& edit = Text(label, path);
    SideButton("...", [&edit] {
        if (const auto chosen = BrowseForFile()) edit.SetText(*chosen);
    });
    return edit;
}

TEdit& TRowForm::Symbol(std::string_view label, std::string& symbol) {
    TEdit& edit = Row<TEdit>(label, ES_READONLY);
    const auto shown = std::make_shared<std::string>();
    const auto show = [&edit, shown](std::string text) {
        *shown = std::move(text);
        edit.SetText(CharCodesText(*shown));
    };
    Bind([&symbol, show] { show(symbol); }, [&symbol, shown] { symbol = *shown; });
    SideButton("...", [show] {
        if (const auto chosen = SelectSymbol()) show({*chosen});
    });
    SideButton("X", [show] { show({}); });
    return edit;
}

TButton& TRowForm::Button(std::string_view caption, TNotifyEvent onClick) {
    return Row<TButton>({}, caption, std::move(onClick));
}

TLabel& TRowForm::Note(std::string_view text) {
    TLabel& note = Row<TLabel>({}, text);
    note.GrowsWide = true;
    return note;
}

TButton& TRowForm::SideButton(std::string_view caption, TNotifyEvent onClick) {
    TButton& button = Add<TButton>(caption, std::move(onClick));
    button.Compact = true;
    lines_.back().Cells.push_back(&button);
    lastControl_->AddFollower(button);
    return button;
}

TControl& TRowForm::Group(std::string_view caption) {
    group_ = &Add<TControl>("BUTTON", BS_GROUPBOX, 0, caption);
    return *group_;
}

TButton& TRowForm::FooterButton(std::string_view caption, TNotifyEvent onClick) {
    TButton& button = Add<TButton>(caption, std::move(onClick));
    footer_.push_back(&button);
    return button;
}

void TRowForm::Bind(TNotifyEvent load, TNotifyEvent store) {
    bindings_.push_back({std::move(load), std::move(store)});
}

void TRowForm::EnableWhen(TControl& control, std::function<bool()> condition) {
    conditions_.push_back({&control, std::move(condition)});
}

void TRowForm::UpdateEnabled() {
    for (const TCondition& condition : conditions_) condition.Control->SetEnabled(condition.Holds());
}

void TRowForm::ShowWhen(TControl& control, std::function<bool()> condition) {
    showConditions_.push_back({&control, std::move(condition)});
}

void TRowForm::UpdateShown() {
    bool changed = false;
    for (const TCondition& condition : showConditions_) {
        const bool shown = condition.Holds();
        if (shown == condition.Control->Visible()) continue;
        condition.Control->SetVisible(shown);
        changed = true;
    }
    if (changed) Rearrange();
}

void TRowForm::Load() {
    const ScopeExit restore([this, before = std::exchange(loading_, true)] { loading_ = before; });
    for (const TBinding& binding : bindings_) {
        if (binding.Load) binding.Load();
    }
    UpdateShown();
    UpdateEnabled();
}

bool TRowForm::Validate() {
    const auto passes = [](const auto& control) {
        return !control->Visible() || !control->Enabled() || control->Validate();
    };
    return std::ranges::all_of(Controls(), passes) && (!OnValidate || OnValidate());
}

void TRowForm::Store() {
    for (const TBinding& binding : bindings_) {
        if (binding.Store) binding.Store();
    }
}

void TRowForm::Accept() {
    if (!Validate()) return;
    Store();
    SetModalResult(IDOK);
}

void TRowForm::ControlChanged(TControl& control) {
    if (loading_) return;
    TForm::ControlChanged(control);
    if (OnChange) OnChange();
    UpdateShown();
    UpdateEnabled();
}
