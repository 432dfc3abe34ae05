// A slip or report as lines of one width, which the host reads back and prints. Text that does not fit is cut.
#pragma once

#include <string>
#include <string_view>

#include "common/rtl/StringList.h"

class TSlip : private TStringList {
public:
    static constexpr int kLeastWidth = 20;

    // The device's own texts, printed after and before each cut.
    std::string Header;
    std::string Footer;

    using TStringList::begin;
    using TStringList::Count;
    using TStringList::end;
    using TStringList::Text;

    int CharLineLength() const { return charLineLength_; }
    void SetCharLineLength(int width);
    int TextIndex() const { return textIndex_; }
    void SetTextIndex(int index);
    // The line at TextIndex.
    std::string Get_Text() const;
    void Clear();

    // One line for each line of the text, empty ones too. A lone LF is no line break.
    void AddText(std::string_view text, std::string_view extraDelimiter = {});
    void AddCentered(std::string_view text, char fill = ' ');
    void AddEmptyLine() { Add({}); }
    // The lines of another slip, as they are.
    void Append(const TSlip& other);
    // A line of dashes.
    void AddRule();

    void AddTwoColumns(std::string_view left, std::string_view right, char fill = ' ');
    // Takes two lines rather than cutting either text.
    void AddTwoColumnsWrap(std::string_view left, std::string_view right, char fill = ' ');
    // Each line's first two fields as AddTwoColumnsWrap.
    void AddTable(const TStringList& lines, char fill, std::string_view delimiter);
    void AddTableText(std::string_view text, char fill, std::string_view delimiter);
    // A text without the separator stands on the right.
    void AddSplitAt(std::string_view text, std::string_view separator, char fill = ' ');

    // Wrapped at words; empty paragraphs are dropped.
    void AddWrapped(std::string_view text);
    void AddWrappedCentered(std::string_view text);

    void AddHeader();
    void AddFooter();
    // The form feed at which the host cuts the paper, between footer and header when `withTexts`.
    void AddCut(bool withTexts);
    // A bank's text that holds several slips with `separator` between them; `delimiter` is as for AddText.
    void AddTextWithCuts(std::string_view text, std::string_view separator, bool withTexts,
                         std::string_view delimiter = {});

private:
    int charLineLength_ = kLeastWidth;
    int textIndex_ = 0;
};
