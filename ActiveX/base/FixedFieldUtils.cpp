#include "ActiveX/base/FixedFieldUtils.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

std::string CharArrayToStr(std::span<const char> field) {
    return {field.begin(), std::ranges::find(field, '\0')};
}

int ParseRightAlignedInt(std::string_view field) {
    // Unsigned, so that junk wraps instead of overflowing.
    unsigned value = 0;
    unsigned weight = 1;
    for (auto ch = field.rbegin(); ch != field.rend() && *ch != ' ' && *ch != '\0'; ++ch, weight *= 10) {
        if (*ch == '-') return static_cast<int>(0 - value);
        value += (static_cast<unsigned char>(*ch) - '0') * weight;
    }
    return static_cast<int>(value);
}

int HexPairsToInt(std::string_view field) {
    const size_t length = std::min<size_t>(field.size() / 2, sizeof(int)) * 2;
    unsigned value = 0;
    for (size_t i = 0; i < length && field[i] != '\0'; ++i) {
        unsigned digit = 0;
        std::from_chars(&field[i], &field[i] + 1, digit, 16);
        value |= digit << 4 * (i ^ 1);
    }
    return static_cast<int>(value);
}

std::string IntToBytes(int value, size_t count) {
    if (count > sizeof value) throw std::range_error("Число вне допустимого диапазона");
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes += static_cast<char>(value >> 8 * i);
    return bytes;
}
