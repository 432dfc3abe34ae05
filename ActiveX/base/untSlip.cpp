#include "ActiveX/base/untSlip.h"

#include <vector>

#include "ActiveX/base/untErrors.h"
#include "common/KmxLog.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

namespace {

using Lines = std::vector<std::string>;

Lines Split(std::string_view text, TDelimiterTable delimiters) {
    Lines pieces;
    size_t position = 0;
    while (auto piece = NextTokenMulti(text, delimiters, position)) pieces.push_back(std::move(*piece));
    return pieces;
}

Lines SplitLines(std::string_view text, std::string_view extraBreak = {}) {
    const std::string_view breaks[] = {"\r\n", "\n\r", "\r", extraBreak};
    return Split(text, breaks);
}

Lines Wrap(const Lines& paragraphs, int width) {
    static constexpr std::string_view kBreaks[] = {" ", ", ", ". ", ": ", ";", "-", "?", "!", ")", "}", "]"};
    Lines lines;
    for (const std::string& paragraph : paragraphs) {
        size_t position = 0;
        while (auto line = NextWrappedLine(paragraph, width, kBreaks, position)) lines.push_back(std::move(*line));
    }
    return lines;
}

}  // namespace

void TSlip::SetCharLineLength(int width) {
    if (width < kLeastWidth) throw EErrorDrvProperty(kResultBadCharLineLength);
    charLineLength_ = width;
}

void TSlip::SetTextIndex(int index) {
    if (index < 0 || index >= Count()) throw EErrorDrvProperty(kResultBadTextIndex);
    textIndex_ = index;
}

std::string TSlip::Get_Text() const {
    std::string line = Count() > 0 ? (*this)[textIndex_] : std::string();
    LogWriteMode(Format("Methods.Get_Text[%d]: %u", textIndex_, line.size()));
    return line;
}

void TSlip::Clear() {
    TStringList::Clear();
    textIndex_ = 0;
}

void TSlip::AddText(std::string_view text, std::string_view extraDelimiter) {
    for (const std::string& line : SplitLines(text, extraDelimiter)) Add(line.substr(0, charLineLength_));
}

void TSlip::AddCentered(std::string_view text, char fill) {
    for (const std::string& line : SplitLines(text)) Add(PadCenter(line, fill, charLineLength_));
}

void TSlip::Append(const TSlip& other) {
    for (const std::string& line : other) Add(line);
}

void TSlip::AddRule() {
    Add(std::string(charLineLength_, '-'));
}

void TSlip::AddTwoColumns(std::string_view left, std::string_view right, char fill) {
    AddText(JustifyTwoColumns(left, right, fill, charLineLength_));
}

void TSlip::AddTwoColumnsWrap(std::string_view left, std::string_view right, char fill) {
    AddText(JustifyTwoColumnsWrap(left, right, fill, charLineLength_));
}

void TSlip::AddTable(const TStringList& lines, char fill, std::string_view delimiter) {
    for (const std::string& line : lines) {
        Lines fields = Split(line, {&delimiter, 1});
        fields.resize(2);
        AddTwoColumnsWrap(fields[0], Trim(fields[1]), fill);
    }
}

void TSlip::AddTableText(std::string_view text, char fill, std::string_view delimiter) {
    AddTable(TStringList(text), fill, delimiter);
}

void TSlip::AddSplitAt(std::string_view text, std::string_view separator, char fill) {
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        AddTwoColumnsWrap({}, text, fill);
    } else {
        AddTwoColumnsWrap(text.substr(0, at), text.substr(at + separator.size()), fill);
    }
}

void TSlip::AddWrapped(std::string_view text) {
    for (const std::string& line : Wrap(SplitLines(text, "\n"), charLineLength_)) Add(line);
}

void TSlip::AddWrappedCentered(std::string_view text) {
    for (const std::string& line : Wrap(SplitLines(text), charLineLength_)) Add(PadCenter(line, ' ', charLineLength_));
}

void TSlip::AddHeader() {
    if (!Header.empty()) AddCentered(Header);
}

void TSlip::AddFooter() {
    if (!Footer.empty()) AddCentered(Footer);
}

void TSlip::AddCut(bool withTexts) {
    LogWriteMode("Slip.AddCut");
    if (withTexts) AddFooter();
    Add("\f");
    if (withTexts) AddHeader();
}

void TSlip::AddTextWithCuts(std::string_view text, std::string_view separator, bool withTexts,
                            std::string_view delimiter) {
    if (Trim(text).empty()) return;
    if (withTexts) AddHeader();
    do {
        const size_t cut = separator.empty() ? std::string_view::npos : text.find(separator);
        AddText(text.substr(0, cut), delimiter);
        if (cut == std::string_view::npos) break;
        AddCut(withTexts);
        text.remove_prefix(cut + separator.size());
    } while (!Trim(text).empty());
    if (withTexts) AddFooter();
}
