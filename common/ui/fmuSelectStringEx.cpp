#include "common/ui/fmuSelectStringEx.h"

#include <algorithm>

#include "common/rtl/Text.h"

namespace {

constexpr int kRightMargin = 4;
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);

void DrawColumn(HDC canvas, std::string_view text, RECT area, unsigned alignment) {
    DrawTextA(canvas, text.data(), text.size(), &area, alignment | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void TSelectStringSorter::AddSortedItem(TItemRec item, std::string nameKey, std::string groupKey) {
    items_.push_back({std::move(item), std::move(nameKey), std::move(groupKey)});
}

std::vector<TItemRec> TSelectStringSorter::SortItems() const {
    auto sorted = items_;
    std::ranges::stable_sort(sorted, [](const TItemRecSorted& left, const TItemRecSorted& right) {
        if (const int order = AnsiCompareText(left.GroupKey, right.GroupKey)) return order < 0;
        if (left.Highlighted != right.Highlighted) return left.Highlighted;
        return AnsiCompareText(left.NameKey, right.NameKey) < 0;
    });
    return {sorted.begin(), sorted.end()};
}

TfrmSelectStringEx::TfrmSelectStringEx(std::vector<TItemRec> items) : items_(std::move(items)) {
    for (const TItemRec& item : items_) GetListBox().Add(item.Text, GetListBox().Count());
}

std::optional<TItemRec> TfrmSelectStringEx::Execute(std::string_view caption, bool showButtons, int width) {
    const auto index = TfrmKmxSelectString::Execute(caption, showButtons, 0, width);
    return index ? std::optional(items_.at(*index)) : std::nullopt;
}

void TfrmSelectStringEx::DrawItem(const DRAWITEMSTRUCT& item) {
    const TItemRec& line = items_.at(item.itemID);
    const bool focused = item.itemState & ODS_FOCUS;
    const int background = focused ? COLOR_HIGHLIGHT : line.Highlighted ? COLOR_BTNSHADOW : COLOR_BTNFACE;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(background));
    SetTextColor(item.hDC, focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : line.Grayed ? kGrey : kBlack);
    SetBkMode(item.hDC, TRANSPARENT);

    RECT area = item.rcItem;
    const std::string_view text = line.Text;
    const size_t tab = text.find('\t');
    if (tab != text.npos) {
        const std::string_view right = text.substr(tab + 1);
        area.right -= kRightMargin;
        DrawColumn(item.hDC, right, area, DT_RIGHT);
        area.right -= GetListBox().TextSize(right).cx;
    }
    DrawColumn(item.hDC, text.substr(0, tab), area, DT_LEFT);
    if (item.itemState & ODS_SELECTED) DrawFocusRect(item.hDC, &item.rcItem);
}
