#include "common/ui/KmxSelectString.h"

#include <algorithm>

#include "common/rtl/Text.h"

namespace {

constexpr int kLeastWidth = 260;
constexpr int kButtonGap = 6;
constexpr int kListSlack = 10;
constexpr int kBottomSlack = 5;
constexpr int kScreenPercent = 86;

}  // namespace

TfrmKmxSelectString::TfrmKmxSelectString()
    : TForm({}),
      list_(Add<TListBox>([this](const DRAWITEMSTRUCT& item) { DrawItem(item); })),
      ok_(Add<TButton>("ОК", [this] { Choose(); })),
      cancel_(Add<TButton>("Отмена", nullptr, IDCANCEL)) {
    list_.OnDblClick = [this] { Choose(); };
    list_.OnKeyDown = [this](int key) { return WrapAround(key); };
    SetCancelButton(cancel_);
}

void TfrmKmxSelectString::SelectById(int id) {
    const int index = list_.IndexOfId(id);
    list_.SetItemIndex(std::max(index, 0));
    chosenId_ = index == TListBox::kNone ? kCaptionLineId : id;
}

std::optional<int> TfrmKmxSelectString::Execute(std::string_view caption, bool showButtons, int preselectedId,
                                                int width) {
    SetText(caption);
    ok_.SetVisible(showButtons);
    cancel_.SetVisible(showButtons);
    if (showButtons) SetDefaultButton(ok_);
    width_ = width;
    ScaleFormToDialogFont();
    // After the list has its size, so that it scrolls to the line.
    SelectById(preselectedId);
    return ShowModal() == IDOK ? std::optional(chosenId_) : std::nullopt;
}

void TfrmKmxSelectString::Choose() {
    const int index = list_.ItemIndex();
    chosenId_ = index == TListBox::kNone ? kCaptionLineId : list_.Items().at(index).Id;
    if (chosenId_ == kCaptionLineId) return;
    if (OnSelect) {
        OnSelect(chosenId_);
    } else {
        SetModalResult(IDOK);
    }
}

bool TfrmKmxSelectString::WrapAround(int key) {
    const int index = list_.ItemIndex();
    const int last = list_.Count() - 1;
    const bool beforeFirst = (key == VK_UP || key == VK_LEFT) && index == 0;
    const bool afterLast = (key == VK_DOWN || key == VK_RIGHT) && index == last;
    if (beforeFirst || afterLast) list_.SetItemIndex(beforeFirst ? last : 0);
    return beforeFirst || afterLast;
}

SIZE TfrmKmxSelectString::Arrange(SIZE) {
    const int row = std::max(2 * FontSize(), LineHeight());
    list_.Send(LB_SETITEMHEIGHT, 0, row);

    const int gap = Scale(kButtonGap);
    const SIZE button = cancel_.PreferredSize();
    const int panel = ok_.Visible() ? button.cy + 2 * gap : 0;
    const int room = (WorkAreaRect().bottom - WorkAreaRect().top) * kScreenPercent / 100 - panel;
    const int height = std::max(std::min(list_.Count() * row + kListSlack, room), MinVisibleRows * row);

    RECT frame{};
    AdjustWindowRectEx(&frame, GetWindowLongA(Handle(), GWL_STYLE), FALSE, GetWindowLongA(Handle(), GWL_EXSTYLE));
    const int width = width_ > 0 ? std::min<int>(width_, ScreenSize().cx) - (frame.right - frame.left)
                                 : std::max<int>({Scale(kLeastWidth), list_.PreferredSize().cx, TitleWidth()});

    list_.Place(0, 0, {width, height});
    const int top = height + gap + kBottomSlack / 2;
    ok_.Place((width - gap) / 2 - button.cx, top, button);
    cancel_.Place((width + gap) / 2, top, button);
    return {width, height + panel + kBottomSlack};
}

void TfrmKmxSelectString::DrawItem(const DRAWITEMSTRUCT& item) {
    const TSelectItem& line = list_.Items().at(item.itemID);
    const bool selected = item.itemState & ODS_SELECTED;
    const bool heading = line.Id == kCaptionLineId && !Trim(line.Text).empty();
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : heading ? COLOR_BTNFACE : COLOR_WINDOW));
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(item.hDC, TRANSPARENT);
    DrawTextA(item.hDC, line.Text.data(), line.Text.size(), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &area);
}

std::optional<int> SelectString(const std::vector<TSelectItem>& items, std::string_view caption, bool showButtons,
                                int preselectedId, std::function<void(int)> onSelect, int width) {
    TfrmKmxSelectString form;
    form.GetListBox().SetItems(items);
    form.OnSelect = std::move(onSelect);
    return form.Execute(caption, showButtons, preselectedId, width);
}
