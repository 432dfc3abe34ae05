// Where the rows of a TRowForm go. Labels make one column and fields another, through all the groups.
#include <algorithm>
#include <span>
#include <utility>

#include "common/ui/RowForm.h"

namespace {

// In pixels at the standard font.
constexpr int kMargin = 8;
constexpr int kGap = 5;
constexpr int kLabelGap = 8;
constexpr int kLeastWidth = 200;

using TCells = std::span<TControl* const>;

// A check box whose caption is a label.
const TCheckBox* AsLabelledBox(const TControl* control) {
    const auto* box = dynamic_cast<const TCheckBox*>(control);
    return box && box->HasStyle(BS_LEFTTEXT) ? box : nullptr;
}

}  // namespace

class TRowForm::TLayout {
public:
    explicit TLayout(const TRowForm& form)
        : form_(form), margin_(form.Scale(kMargin)), gap_(form.Scale(kGap)), footer_(form.footer_) {
        for (const TLine& line : form.lines_) {
            // A line that is hidden whole takes no room.
            if (std::ranges::any_of(line.Cells, &TControl::Visible)) lines_.push_back(&line);
        }
        for (TControl* button : {&form.ok_, &form.cancel_}) {
            if (button->Visible()) closing_.push_back(button);
        }
        for (const TLine* line : lines_) fieldLeft_ = std::max(fieldLeft_, Indent(*line) + LabelWidth(*line));
    }

    SIZE Place(SIZE least) const {
        const int width = std::max<int>(least.cx, NeededWidth());
        const int needed = PlaceAll(width, 0);
        const int tallLines = std::ranges::count_if(lines_, GrowsTall);
        if (least.cy > needed && tallLines > 0) PlaceAll(width, (least.cy - needed) / tallLines);
        return {width, std::max<int>(least.cy, needed)};
    }

private:
    static bool GrowsTall(const TLine* line) { return std::ranges::any_of(line->Cells, &TControl::GrowsTall); }

    int Indent(const TLine& line) const { return line.Group ? 2 * margin_ : margin_; }

    int LabelWidth(const TLine& line) const {
        if (const TCheckBox* box = AsLabelledBox(line.Cells.front())) return box->PreferredSize().cx - box->BoxWidth();
        int width = 0;
        for (const TControl* label : line.Labels) {
            width = std::max<int>(width, label->PreferredSize().cx + form_.Scale(kLabelGap));
        }
        return width;
    }

    int CellsLeft(const TLine& line) const { return line.Labels.empty() ? Indent(line) : fieldLeft_; }

    // A labelled box that opens its line reaches to the fields' column.
    SIZE CellSize(const TControl* cell, int left) const {
        SIZE size = cell->PreferredSize();
        if (const TCheckBox* box = AsLabelledBox(cell)) {
            size.cx = std::max<int>(size.cx, fieldLeft_ + box->BoxWidth() - left);
        }
        return size;
    }

    // A hidden cell takes no room in its line.
    SIZE Extent(TCells cells, int left) const {
        SIZE extent{};
        bool first = true;
        for (const TControl* cell : cells) {
            if (!cell->Visible()) continue;
            if (!std::exchange(first, false)) extent.cx += gap_;
            const SIZE size = CellSize(cell, left + extent.cx);
            extent = {extent.cx + size.cx, std::max(extent.cy, size.cy)};
        }
        return extent;
    }

    int NeededWidth() const {
        int width =
            std::max<int>(form_.Scale(kLeastWidth), Extent(footer_, 0).cx + Extent(closing_, 0).cx + 4 * margin_);
        width = std::max(width, form_.TitleWidth());
        for (const TLine* line : lines_) {
            const int left = CellsLeft(*line);
            width = std::max<int>(width, left + Extent(line->Cells, left).cx + Indent(*line));
            if (line->Group) width = std::max<int>(width, line->Group->TextSize(line->Group->Text()).cx + 5 * margin_);
        }
        return width;
    }

    // Returns the height of the whole.
    int PlaceAll(int width, int extraHeight) const {
        int top = margin_;
        for (auto line = lines_.begin(); line != lines_.end();) {
            TControl* group = (*line)->Group;
            const int groupTop = top;
            if (group) {
                // Ahead of its rows in the order of the controls; its height is known after them.
                group->Place(margin_, top, {});
                top += form_.LineHeight() + gap_;
            }
            for (; line != lines_.end() && (*line)->Group == group; ++line) {
                top += PlaceLine(**line, top, width, GrowsTall(*line) ? extraHeight : 0) + gap_;
            }
            if (group) {
                top += margin_ - gap_;
                SetWindowPos(group->Handle(), nullptr, 0, 0, width - 2 * margin_, top - groupTop,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                top += gap_;
            }
        }
        return PlaceFooter(top, width) + margin_;
    }

    // Returns the line's height.
    int PlaceLine(const TLine& line, int top, int width, int extraHeight) const {
        const int left = CellsLeft(line);
        const SIZE extent = Extent(line.Cells, left);
        // Beside a memo or a list, the rest keeps to the first line of text.
        const int band = GrowsTall(&line) ? form_.LineHeight() + form_.Scale(kLabelGap) : extent.cy;
        for (TControl* label : line.Labels) {
            const SIZE size = label->PreferredSize();
            label->Place(Indent(line), top + (band - size.cy) / 2, size);
        }
        PlaceCells(line.Cells, {left, top}, band, {width - Indent(line) - left - extent.cx, extraHeight});
        return extent.cy + extraHeight;
    }

    void PlaceCells(TCells cells, POINT at, int band, SIZE spare) const {
        int growing =
            std::ranges::count_if(cells, [](const TControl* cell) { return cell->Visible() && cell->GrowsWide; });
        for (TControl* cell : cells) {
            if (!cell->Visible()) continue;
            SIZE size = CellSize(cell, at.x);
            if (cell->GrowsWide) {
                const int share = spare.cx / growing--;
                size.cx += share;
                spare.cx -= share;
            }
            if (cell->GrowsTall) size.cy += spare.cy;
            cell->Place(at.x, at.y + std::max<int>(0, (band - size.cy) / 2), size);
            at.x += size.cx + gap_;
        }
    }

    // Returns the bottom of the lowest control.
    int PlaceFooter(int top, int width) const {
        const SIZE closing = Extent(closing_, 0);
        const int height = std::max(closing.cy, Extent(footer_, 0).cy);
        if (height == 0) return top - gap_;
        top += gap_;
        PlaceCells(footer_, {margin_, top}, height, {});
        PlaceCells(closing_, {width - margin_ - closing.cx, top}, height, {});
        return top + height;
    }

    const TRowForm& form_;
    int margin_;
    int gap_;
    int fieldLeft_ = 0;
    std::vector<const TLine*> lines_;
    TCells footer_;
    std::vector<TControl*> closing_;
};

SIZE TRowForm::Arrange(SIZE least) {
    return TLayout(*this).Place(least);
}
