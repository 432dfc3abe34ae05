#include "common/ui/KmxInputDialogs.h"

#include <climits>

#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/ui/RowForm.h"

namespace {

constexpr int kInputColumns = 44;
constexpr int kSymbolRows = 16;

}  // namespace

std::optional<std::string> InputString(std::string value, std::string_view prompt, TWindowProcHook hook) {
    TRowForm form("Ввод", TFormStyle::NoCloseBox);
    form.Font = {};
    form.Note(prompt);
    TEdit& edit = form.Text({}, value);
    edit.Columns = kInputColumns;
    edit.AttachWindowProcHook(std::move(hook));
    return form.ShowModal() == IDOK ? std::optional(value) : std::nullopt;
}

std::optional<char> SelectSymbol() {
    TRowForm form("Выберите символ");
    TListBox& list = form.Row<TListBox>({});
    list.Rows = kSymbolRows;
    for (int code = 0; code <= UCHAR_MAX; ++code) {
        list.Add(Format("#%d / %.2xh (%s)", code, code, CharName(static_cast<char>(code))));
    }
    list.SetItemIndex(0);
    list.OnDblClick = [&] { form.OkButton().Click(); };
    form.EnableWhen(form.OkButton(), [&] { return list.ItemIndex() != TListBox::kNone; });
    return form.ShowModal() == IDOK ? std::optional(static_cast<char>(list.ItemIndex())) : std::nullopt;
}
