// A form described row by row, with no coordinates. It measures the texts, aligns the labels, sets the tab order and
// adds "OK" and "Отмена". A row given a variable shows it when the form appears and stores it on OK, never on Cancel.
//
//     Check("Всегда скрывать номер карты:", settings.AlwaysHideCard);
//     Group("Сервер");
//     Text("Адрес:", settings.Host).SetMaxLength(64);
//     Choice("Кодовая страница:", {"Windows 1251", "Dos 866"}, settings.CodePage);
//     EndGroup();
//     Button("Проверить связь", [&] { Connect(); });
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/Form.h"
#include "common/ui/KmxNumberEdit.h"

class TRowForm : public TForm {
public:
    // A page shows no buttons of its own; its owner calls Store.
    explicit TRowForm(std::string_view caption, TFormStyle style = TFormStyle::Dialog);

    // After any control's own OnChange. Neither is called while the form loads.
    TNotifyEvent OnChange;
    // Asked on OK before anything is stored; false keeps the form open.
    std::function<bool()> OnValidate;

    // Rows. One with an empty label takes the whole width.

    // A caption that ends with a colon stands among the labels, with its box among the fields.
    TCheckBox& Check(std::string_view caption, bool& value);
    // A value that no line carries selects nothing, and stays as it is unless the operator chooses a line.
    TComboBox& Choice(std::string_view label, const std::vector<std::string>& items, int& index);
    TComboBox& ChoiceById(std::string_view label, std::vector<TSelectItem> items, int& id);
    using TForm::Text;
    TEdit& Text(std::string_view label, std::string& value);
    TEdit& Password(std::string_view label, std::string& value);
    TMemo& Memo(std::string_view label, std::string& value, DWORD alignment = ES_LEFT);
    // Signed where `min` is negative; SetUpDownButtons gives them spin buttons.
    TKmxIntNumberEdit& Number(std::string_view label, int& value, int min, int max);
    TKmxDoubleNumberEdit& Number(std::string_view label, double& value, double min, double max, int decimals = 2);
    // An edit with a "..." button that browses.
    TEdit& Folder(std::string_view label, std::string& path, std::string dialogCaption);
    TEdit& File(std::string_view label, std::string& path);
    // Shown by its code; "..." chooses a character and "X" clears it.
    TEdit& Symbol(std::string_view label, std::string& symbol);
    TButton& Button(std::string_view caption, TNotifyEvent onClick);
    TLabel& Note(std::string_view text);
    // Any control, bound to nothing: Row<TEdit>("Номер:", ES_READONLY).
    template <class Control, class... Arguments>
    Control& Row(std::string_view label, Arguments&&... arguments) {
        Control& control = Add<Control>(std::forward<Arguments>(arguments)...);
        AddRow(label, control);
        return control;
    }

    // Arrangement

    // The next row continues the last one's line.
    void SameLine() { sameLine_ = true; }
    // A small button after the last row's control, enabled and shown with it.
    TButton& SideButton(std::string_view caption, TNotifyEvent onClick);
    // Puts a control where the last row's label stands, for a row that shows one or the other.
    void ShareLabelPlace(TControl& control) { lines_.back().Labels.push_back(&control); }
    // Frames the rows that follow, up to the next Group or EndGroup.
    TControl& Group(std::string_view caption);
    void EndGroup() { group_ = nullptr; }
    // A button at the left of the bottom line.
    TButton& FooterButton(std::string_view caption, TNotifyEvent onClick);
    // To be renamed or hidden.
    TButton& OkButton() { return ok_; }
    TButton& CancelButton() { return cancel_; }

    // Behaviour

    // Either may be empty.
    void Bind(TNotifyEvent load, TNotifyEvent store);
    // Asked after loading and after every change. The label and the side buttons follow their control.
    void EnableWhen(TControl& control, std::function<bool()> condition);
    void UpdateEnabled();
    // The same for showing it. A hidden control takes no room, and still stores its value on OK. For a label that
    // two controls shown in turn share, give the row none and put the label there with ShareLabelPlace.
    void ShowWhen(TControl& control, std::function<bool()> condition);
    void UpdateShown();
    void Load();
    // False, after telling the operator, when some value must be put right first.
    bool Validate();
    void Store();

protected:
    SIZE Arrange(SIZE least) override;
    void DoShow() override { Load(); }
    void ControlChanged(TControl& control) override;

private:
    struct TLine {
        TControl* Group;
        std::vector<TControl*> Labels;
        std::vector<TControl*> Cells;
    };
    struct TBinding {
        TNotifyEvent Load, Store;
    };
    struct TCondition {
        TControl* Control;
        std::function<bool()> Holds;
    };
    class TLayout;

    void AddRow(std::string_view label, TControl& control);
    TEdit& BindText(TEdit& edit, std::string& value);
    TComboBox& BindId(TComboBox& combo, int& id);
    void Accept();

    TButton& ok_;
    TButton& cancel_;
    std::vector<TControl*> footer_;
    std::vector<TLine> lines_;
    std::vector<TBinding> bindings_;
    std::vector<TCondition> conditions_;
    std::vector<TCondition> showConditions_;
    TControl* group_ = nullptr;
    TControl* lastControl_ = nullptr;
    bool sameLine_ = false;
    bool loading_ = false;
};
