#include "common/KmxStrUtils.h"

#include <algorithm>
#include <numeric>

#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

namespace {

constexpr size_t npos = std::string_view::npos;

size_t Length(int count) {
    return std::max(count, 0);
}

auto IsIn(std::string_view set) {
    return [set](char ch) { return set.find(ch) != npos; };
}

struct Break {
    size_t Start;
    size_t End;
};

std::optional<Break> FindDelimiter(std::string_view text, size_t from, TDelimiterTable table) {
    for (size_t at = from; at < text.size(); ++at) {
        if (const auto index = MatchDelimiter(text, at, table)) return Break{at, at + table[*index].size()};
    }
    return std::nullopt;
}

// Where a wrapped line could end, and where the next one would then start.
Break NextWrapPoint(std::string_view text, size_t lineStart, size_t from, TDelimiterTable table) {
    const auto delimiter = FindDelimiter(text, from, table);
    const size_t after = delimiter ? delimiter->End : text.size();
    size_t lineEnd = after;
    while (lineEnd > std::max<size_t>(lineStart, 2) && text[lineEnd - 1] == ' ') --lineEnd;
    return {lineEnd, std::min(text.find_first_not_of(' ', after), text.size())};
}

constexpr TTranslationTable MakeDosToWinTable() {
    TTranslationTable table;
    std::iota(table.begin(), table.end(), 0);
    std::iota(table.begin() + 0x80, table.begin() + 0xB0, 0xC0);
    std::iota(table.begin() + 0xE0, table.begin() + 0xF0, 0xF0);
    // The few box-drawing characters that have a likeness.
    table[0xB3] = 0xA6;
    table[0xBF] = 0xAC;
    table[0xC5] = 0x86;
    table[0xD8] = 0x87;
    constexpr unsigned char kLastRow[] = {0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2,
                                          0xB0, 0xF9, 0xB7, 0xFB, 0xB9, 0xA4, 0xFE, 0xA0};
    std::ranges::copy(kLastRow, table.begin() + 0xF0);
    return table;
}

}  // namespace

constinit const TTranslationTable DosToWinTable = MakeDosToWinTable();

std::string StrBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker) {
    const size_t start = text.find(startMarker);
    if (start == npos) return {};
    text.remove_prefix(start + startMarker.size());
    const size_t end = endMarker.empty() ? text.size() : text.find(endMarker);
    return end == npos ? std::string() : std::string(text.substr(0, end));
}

std::string StrBetweenLast(std::string_view text, std::string_view startMarker, std::string_view endMarker) {
    const size_t end = text.rfind(endMarker);
    if (end == npos) return {};
    text = text.substr(0, end);
    const size_t start = text.rfind(startMarker);
    return start == npos ? std::string() : std::string(text.substr(start + startMarker.size()));
}

int LastCharPos(std::string_view text, char ch) {
    return static_cast<int>(text.rfind(ch) + 1);
}

int CountCharsInSet(std::string_view text, std::string_view set) {
    return std::ranges::count_if(text, IsIn(set));
}

std::string StringReplaceAll(std::string_view source, std::string_view find, std::string_view replace) {
    std::string result;
    for (size_t at; !find.empty() && (at = source.find(find)) != npos; source.remove_prefix(at + find.size())) {
        result.append(source.substr(0, at)).append(replace);
    }
    return result.append(source);
}

void ReplaceCharsInSet(std::string& text, std::string_view set, char newChar) {
    std::ranges::replace_if(text, IsIn(set), newChar);
}

std::string ReplaceCharsInSetCopy(std::string text, std::string_view set, char newChar) {
    ReplaceCharsInSet(text, set, newChar);
    return text;
}

void TrimRightSet(std::string& text, std::string_view set) {
    text.erase(text.find_last_not_of(set) + 1);
}

std::string MaskCardNumber(std::string text) {
    constexpr size_t kShown = 4;
    if (text.size() > kShown) std::fill(text.begin(), text.end() - kShown, '*');
    return text;
}

void PadLeftInPlace(std::string& text, char fill, int length) {
    if (text.size() < Length(length)) text.insert(0, length - text.size(), fill);
    text.resize(Length(length));
}

void PadRightInPlace(std::string& text, char fill, int length) {
    text.resize(Length(length), fill);
}

std::string PadLeft(std::string text, char fill, int length) {
    PadLeftInPlace(text, fill, length);
    return text;
}

std::string PadRight(std::string text, char fill, int length) {
    PadRightInPlace(text, fill, length);
    return text;
}

std::string PadCenter(std::string_view text, char fill, int width) {
    return PadRight(StringOfCharOut(fill, (width - std::ssize(text)) / 2).append(text), fill, width);
}

void FillString(std::string& text, char fill, int count) {
    text.assign(Length(count), fill);
}

std::string StringOfCharOut(char fill, int count) {
    return std::string(Length(count), fill);
}

std::string JustifyTwoColumns(std::string_view left, std::string_view right, char fill, int width) {
    if (width <= 0) return {};
    const size_t room = width - 1;
    if (right.size() <= room) {
        left = left.substr(0, room - right.size());
    } else {
        if (left.size() > room) left = left.substr(0, room / 2);
        right = right.substr(0, room - left.size());
    }
    return PadRight(std::string(left), fill, width - right.size()).append(right);
}

std::string JustifyTwoColumnsWrap(std::string_view left, std::string_view right, char fill, int width) {
    if (std::ssize(left) + std::ssize(right) < width) return JustifyTwoColumns(left, right, fill, width);
    return PadRight(std::string(left), fill, width) + kLineBreak + PadLeft(std::string(right), fill, width);
}

std::string ZeroPadLeft(std::string_view text, int length) {
    return StringOfCharOut('0', length - std::ssize(text)).append(text);
}

std::string StripLeadingZeros(std::string_view text) {
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    return std::string(text);
}

std::string IntToStrZeroPad(unsigned value, int width) {
    const std::string digits = ZeroPadLeft(std::to_string(value), width);
    return width > 0 ? digits.substr(digits.size() - width) : digits;
}

std::string AddTrailingBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

std::optional<std::string> NextToken(std::string_view text, std::string_view delimiters, bool allowTrailingEmpty,
                                     size_t& position) {
    const bool trailingEmpty = allowTrailingEmpty && !text.empty() && position == text.size();
    if (position >= text.size() && !trailingEmpty) return std::nullopt;
    const size_t end = std::min(text.find_first_of(delimiters, position), text.size());
    std::string token(text.substr(position, end - position));
    position = end + 1;
    return token;
}

std::vector<std::string> SplitByChars(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> pieces;
    size_t position = 0;
    while (auto piece = NextToken(text, delimiters, false, position)) pieces.push_back(std::move(*piece));
    return pieces;
}

std::optional<size_t> MatchDelimiter(std::string_view text, size_t position, TDelimiterTable table) {
    if (position >= text.size()) return std::nullopt;
    for (size_t index = 0; index < table.size(); ++index) {
        if (!table[index].empty() && text.substr(position).starts_with(table[index])) return index;
    }
    return std::nullopt;
}

std::optional<std::string> NextTokenMulti(std::string_view text, TDelimiterTable table, size_t& position) {
    if (position > text.size()) return std::nullopt;
    const Break end = FindDelimiter(text, position, table).value_or(Break{text.size(), text.size() + 1});
    std::string token(text.substr(position, end.Start - position));
    position = end.End;
    return token;
}

std::optional<std::string> NextWrappedLine(std::string_view text, int width, TDelimiterTable table, size_t& position) {
    if (position >= text.size()) return std::nullopt;
    const size_t start = position;
    const size_t room = std::max(width, 1);

    std::optional<Break> lastThatFits;
    Break point = NextWrapPoint(text, start, start, table);
    while (point.Start - start < room && point.End < text.size()) {
        lastThatFits = point;
        point = NextWrapPoint(text, start, point.End, table);
    }
    if (point.Start - start > room) {
        // A word that would not fit on the next line either may as well begin on this one.
        const bool movesDown = lastThatFits && point.Start - lastThatFits->End <= room;
        point = movesDown ? *lastThatFits : Break{start + room, start + room};
    }
    position = point.End;
    return std::string(text.substr(start, point.Start - start));
}

std::string CharName(char ch) {
    static constexpr const char* kNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ",   "ACK", "BEL", "BS",
                                             "TAB", "LF",  "VT",  "FF",  "CR",  "SO",    "SI",  "DLE", "DC1",
                                             "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",   "CAN", "EM",  "SUB",
                                             "ESC", "FS",  "GS",  "RS",  "US",  "Пробел"};
    const auto code = static_cast<unsigned char>(ch);
    if (code < std::size(kNames)) return kNames[code];
    return code == 127 ? "DEL" : std::string(1, ch);
}

std::string CharCodesText(std::string_view text) {
    std::string result;
    for (const char ch : text) result += Format("#%u (%s) ", ch, CharName(ch));
    return result;
}

void TranslateStr(std::string& text, const TTranslationTable& table) {
    for (char& ch : text) ch = static_cast<char>(table[static_cast<unsigned char>(ch)]);
}

std::string TranslatedCopy(std::string text, const TTranslationTable& table) {
    TranslateStr(text, table);
    return text;
}

std::string OemToAnsiCopy(const std::string& text) {
    return OemToAnsiStr(text.c_str());
}
