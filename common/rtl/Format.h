// Formatting by pattern: %[-][width][.precision] and one of d, u, x, f, g, s; "%%" is the sign itself.
// For an integer the precision is the least number of digits, and %x is in upper case. %f has two decimals unless
// told otherwise. An argument of the wrong kind throws EConvertError.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "common/rtl/Locale.h"

struct TFormatArgument {
    struct Integer {
        std::int64_t Signed;
        std::uint64_t Unsigned;
    };

    template <std::integral T>
    TFormatArgument(T value) : Value(Integer{static_cast<std::int64_t>(value), std::make_unsigned_t<T>(value)}) {}
    TFormatArgument(double value) : Value(value) {}
    template <std::convertible_to<std::string_view> T>
    TFormatArgument(const T& text) : Value(std::string_view(text)) {}

    std::variant<Integer, double, std::string_view> Value;
};

std::string FormatWithSeparator(char separator, std::string_view pattern,
                                std::initializer_list<TFormatArgument> arguments);

// For the operator: numbers have the locale's decimal separator.
std::string Format(std::string_view pattern, const auto&... arguments) {
    return FormatWithSeparator(DecimalSeparator(), pattern, {arguments...});
}

// For outside systems and slips: numbers have a point whatever the locale.
std::string FormatWithDot(std::string_view pattern, const auto&... arguments) {
    return FormatWithSeparator('.', pattern, {arguments...});
}
