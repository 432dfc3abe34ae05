// Fields of binary messages, and bit masks.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Up to the first NUL or the end of the field.
std::string CharArrayToStr(std::span<const char> field);
// Read from the right, as far as a blank, a NUL or a minus.
int ParseRightAlignedInt(std::string_view field);
// Up to four pairs of hexadecimal digits, the lowest byte first. A NUL ends the field; any other stranger counts as 0.
int HexPairsToInt(std::string_view field);
// The lowest `count` bytes, the lowest first; more than four throws.
std::string IntToBytes(int value, size_t count);

constexpr int BitCount(std::uint32_t mask) {
    return std::popcount(mask);
}

constexpr std::uint32_t LowestSetBit(std::uint32_t mask) {
    return mask & (0 - mask);
}
