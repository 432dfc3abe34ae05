// A menu: the operator picks one line of a list.
#pragma once

#include <climits>
#include <functional>
#include <optional>
#include <vector>

#include "common/ui/Form.h"

// The id of a heading, which cannot be chosen.
inline constexpr int kCaptionLineId = INT_MAX;

class TfrmKmxSelectString : public TForm {
public:
    TfrmKmxSelectString();

    // When set, it receives each choice and the dialog stays open.
    std::function<void(int)> OnSelect;
    int MinVisibleRows = 5;

    TListBox& GetListBox() { return list_; }
    // Selects the first line when none has the id.
    void SelectById(int id);
    // Shows the filled list, `width` pixels wide when that is above 0. The chosen id; nothing when cancelled.
    std::optional<int> Execute(std::string_view caption, bool showButtons, int preselectedId, int width = 0);

protected:
    // Paints line `item.itemID` whole, with its focus frame.
    virtual void DrawItem(const DRAWITEMSTRUCT& item);

private:
    SIZE Arrange(SIZE least) override;
    void EnterPressed() override { Choose(); }
    void Choose();
    bool WrapAround(int key);

    TListBox& list_;
    TButton& ok_;
    TButton& cancel_;
    int chosenId_ = kCaptionLineId;
    int width_ = 0;
};

std::optional<int> SelectString(const std::vector<TSelectItem>& items, std::string_view caption, bool showButtons,
                                int preselectedId, std::function<void(int)> onSelect = {}, int width = 0);
