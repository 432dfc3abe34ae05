#include "common/rtl/StringList.h"

#include <algorithm>

#include "common/rtl/Text.h"

TStringList::TStringList(std::string_view text) {
    while (!text.empty()) {
        const size_t length = std::min(text.find_first_of(kLineBreak), text.size());
        lines_.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
        if (text.starts_with('\r')) text.remove_prefix(1);
        if (text.starts_with('\n')) text.remove_prefix(1);
    }
}

std::string TStringList::Text() const {
    std::string text;
    for (const std::string& line : lines_) text.append(line).append(kLineBreak);
    return text;
}

std::optional<std::string> TStringList::Value(std::string_view name) const {
    const size_t index = IndexOfName(name);
    if (index == lines_.size()) return std::nullopt;
    return lines_[index].substr(name.size() + 1);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
    const size_t index = IndexOfName(name);
    if (index == lines_.size()) lines_.emplace_back();
    lines_[index] = std::string(name).append("=").append(value);
}

size_t TStringList::IndexOfName(std::string_view name) const {
    const auto found = std::ranges::find_if(lines_, [&](std::string_view line) {
        return line.find('=') == name.size() && SameText(line.substr(0, name.size()), name);
    });
    return found - lines_.begin();
}
