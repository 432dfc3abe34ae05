// A menu whose lines may be shaded or grey, and may have a right-hand column after a tab.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/ui/KmxSelectString.h"

// Id and Tag are the caller's own.
struct TItemRec {
    std::string Text;
    int Id = -1;
    int Tag = -1;
    bool Highlighted = false;
    bool Grayed = false;
};

class TSelectStringSorter {
public:
    void AddSortedItem(TItemRec item, std::string nameKey, std::string groupKey = {});
    // By group, the highlighted lines of a group first, then by name.
    std::vector<TItemRec> SortItems() const;

private:
    struct TItemRecSorted : TItemRec {
        std::string NameKey;
        std::string GroupKey;
    };

    std::vector<TItemRecSorted> items_;
};

class TfrmSelectStringEx : private TfrmKmxSelectString {
public:
    explicit TfrmSelectStringEx(std::vector<TItemRec> items);

    using TfrmKmxSelectString::MinVisibleRows;

    // Starts at the first line. Nothing when cancelled.
    std::optional<TItemRec> Execute(std::string_view caption, bool showButtons = false, int width = 0);

private:
    void DrawItem(const DRAWITEMSTRUCT& item) override;

    std::vector<TItemRec> items_;
};
