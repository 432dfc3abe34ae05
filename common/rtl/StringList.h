// A text as a list of lines, some of which may be name=value pairs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TStringList {
public:
    using value_type = std::string;
    using const_iterator = std::vector<std::string>::const_iterator;

    TStringList() = default;
    // Splits at CR LF, CR or LF; a break at the very end starts no new line.
    explicit TStringList(std::string_view text);

    bool operator==(const TStringList&) const = default;

    // Every line followed by CR LF.
    std::string Text() const;

    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int index) const { return lines_.at(index); }
    const_iterator begin() const { return lines_.begin(); }
    const_iterator end() const { return lines_.end(); }

    void Add(std::string line) { lines_.push_back(std::move(line)); }
    void Clear() { lines_.clear(); }

    // A line's name is what stands before its first "=". Names match without regard to case, first line first.
    std::optional<std::string> Value(std::string_view name) const;
    // Replaces the line of that name or adds one; an empty value is written too.
    void SetValue(std::string_view name, std::string_view value);

private:
    size_t IndexOfName(std::string_view name) const;

    std::vector<std::string> lines_;
};
