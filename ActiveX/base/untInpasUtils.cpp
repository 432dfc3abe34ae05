#include "ActiveX/base/untInpasUtils.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kRecordSeparator = '~';
constexpr char kFieldSeparator = '^';

// The other letters of the code page compare as they are.
char LatinUpper(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool SameLatinText(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, [](char a, char b) { return LatinUpper(a) == LatinUpper(b); });
}

std::vector<TInpasRecord> Records(std::string_view text) {
    std::vector<TInpasRecord> records;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(kRecordSeparator, start), text.size());
        if (auto record = InpasSplitRecord(text.substr(start, end - start))) records.push_back(std::move(*record));
        start = end + 1;
    }
    return records;
}

}  // namespace

std::optional<TInpasRecord> InpasSplitRecord(std::string_view record) {
    const size_t first = record.find(kFieldSeparator);
    const size_t second = first == record.npos ? record.npos : record.find(kFieldSeparator, first + 1);
    if (second == record.npos) return std::nullopt;
    return TInpasRecord{.Name = std::string(record.substr(0, first)),
                        .Label = std::string(record.substr(first + 1, second - first - 1)),
                        .Value = std::string(record.substr(second + 1))};
}

TStringList InpasListFields(std::string_view text) {
    TStringList lines;
    for (const TInpasRecord& record : Records(text)) {
        lines.Add((record.Label.empty() ? record.Name : record.Label) + kFieldSeparator + record.Value);
    }
    return lines;
}

std::string InpasFieldValue(std::string_view text, std::string_view name) {
    for (const TInpasRecord& record : Records(text)) {
        if (SameLatinText(record.Name, name)) return record.Value;
    }
    return {};
}
