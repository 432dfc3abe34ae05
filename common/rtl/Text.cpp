#include "common/rtl/Text.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "common/rtl/System.h"

namespace {

char UpperCase(char ch) {
    static const auto table = [] {
        std::array<char, 256> letters;
        std::iota(letters.begin(), letters.end(), '\0');
        SystemUpperCase(letters);
        return letters;
    }();
    return table[static_cast<unsigned char>(ch)];
}

}  // namespace

std::string Trim(std::string_view text) {
    return TrimLeft(TrimRight(text));
}

std::string TrimLeft(std::string_view text) {
    return {std::ranges::find_if_not(text, IsBlank), text.end()};
}

std::string TrimRight(std::string_view text) {
    return {text.begin(), std::find_if_not(text.rbegin(), text.rend(), IsBlank).base()};
}

std::string AnsiUpperCase(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), UpperCase);
    return result;
}

bool SameText(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, {}, UpperCase, UpperCase);
}
