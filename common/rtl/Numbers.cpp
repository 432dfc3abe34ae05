#include "common/rtl/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/rtl/Exceptions.h"
#include "common/rtl/Text.h"

namespace {

constexpr int kSignificantDigits = 15;

bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool TakeMinus(std::string_view& text) {
    return !TakePrefix(text, "+") && TakePrefix(text, "-");
}

template <class Integer>
std::optional<Integer> ParseInteger(std::string_view text) {
    using Unsigned = std::make_unsigned_t<Integer>;
    while (TakePrefix(text, " ")) continue;
    const bool negative = TakeMinus(text);
    const bool hex = TakePrefix(text, "$") || TakePrefix(text, "0x") || TakePrefix(text, "0X");

    Unsigned magnitude = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), magnitude, hex ? 16 : 10);
    if (error != std::errc() || end != text.end()) return std::nullopt;
    // Hexadecimal digits name bits, so they may fill the sign bit too.
    if (!hex && magnitude > Unsigned(std::numeric_limits<Integer>::max()) + negative) return std::nullopt;
    return static_cast<Integer>(negative ? Unsigned(0) - magnitude : magnitude);
}

template <class Number>
Number Converted(std::optional<Number> number, std::string_view text, std::string_view kind) {
    if (!number) throw EConvertError('"' + std::string(text) + "\" не является " + std::string(kind));
    return *number;
}

std::string NonFiniteText(double value) {
    return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
}

std::string Digits(double magnitude, std::chars_format format, int precision) {
    std::string text(std::numeric_limits<double>::max_exponent10 + 10 + precision, '\0');
    text.resize(std::to_chars(text.data(), text.data() + text.size(), magnitude, format, precision).ptr - text.data());
    return text;
}

void Increment(std::string& digits) {
    auto digit = digits.rbegin();
    for (; digit != digits.rend() && *digit == '9'; ++digit) *digit = '0';
    if (digit == digits.rend()) {
        digits.insert(0, 1, '1');
    } else {
        ++*digit;
    }
}

}  // namespace

std::optional<int> TryStrToInt(std::string_view text) {
    return ParseInteger<int>(text);
}

std::optional<std::int64_t> TryStrToInt64(std::string_view text) {
    return ParseInteger<std::int64_t>(text);
}

int StrToInt(std::string_view text) {
    return Converted(TryStrToInt(text), text, "целым числом");
}

std::int64_t StrToInt64(std::string_view text) {
    return Converted(TryStrToInt64(text), text, "целым числом");
}

std::optional<double> TryStrToFloat(std::string_view text, char separator) {
    std::string plain = Trim(text);
    if (separator != '.' && plain.find('.') != std::string::npos) return std::nullopt;
    std::ranges::replace(plain, separator, '.');

    std::string_view number = plain;
    const bool negative = TakeMinus(number);
    // This also keeps out a second sign and the words for infinity and NaN.
    if (number.empty() || !(IsDigit(number.front()) || number.front() == '.')) return std::nullopt;
    double magnitude = 0;
    const auto [end, error] = std::from_chars(number.begin(), number.end(), magnitude);
    if (error != std::errc() || end != number.end()) return std::nullopt;
    return negative ? -magnitude : magnitude;
}

double StrToFloat(std::string_view text, char separator) {
    return Converted(TryStrToFloat(text, separator), text, "числом");
}

std::string FloatToStr(double value, char separator) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (value == 0) return "0";

    const std::string scientific = Digits(std::abs(value), std::chars_format::scientific, kSignificantDigits - 1);
    const size_t mark = scientific.find('e');
    const int exponent = StrToInt(scientific.substr(mark + 1));
    std::string digits = scientific.substr(0, scientific.find_last_not_of('0', mark - 1) + 1).erase(1, 1);

    const bool fixed = exponent >= -5 && exponent < kSignificantDigits;
    if (fixed && exponent < 0) digits.insert(0, -exponent, '0');
    const size_t wholeDigits = fixed && exponent > 0 ? exponent + 1 : 1;
    if (digits.size() > wholeDigits) {
        digits.insert(wholeDigits, 1, separator);
    } else {
        digits.resize(wholeDigits, '0');
    }
    if (!fixed) digits += 'E' + std::to_string(exponent);
    return value < 0 ? '-' + digits : digits;
}

std::string FloatToFixed(double value, int decimals, char separator) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    decimals = std::clamp(decimals, 0, 18);

    // The library rounds ties to even. With this many spare digits its rounding cannot reach the one that decides.
    constexpr int kSpareDigits = 60;
    std::string digits = Digits(std::abs(value), std::chars_format::fixed, decimals + kSpareDigits);
    std::erase(digits, '.');
    const size_t kept = digits.size() - kSpareDigits;
    const bool roundUp = digits[kept] >= '5';
    digits.resize(kept);
    if (roundUp) Increment(digits);

    const bool negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
    if (decimals > 0) digits.insert(digits.size() - decimals, 1, separator);
    return negative ? '-' + digits : digits;
}

std::int64_t Round(double value) {
    if (!(std::abs(value) < 0x1p63)) throw std::range_error("Число вне допустимого диапазона");
    // Not llrint: that follows the rounding mode, which belongs to the host.
    const auto whole = static_cast<std::int64_t>(value);
    const double rest = std::abs(value - static_cast<double>(whole));
    if (rest < 0.5 || (rest == 0.5 && whole % 2 == 0)) return whole;
    return value < 0 ? whole - 1 : whole + 1;
}

void AppendDigits(std::string& text, std::uint32_t number, size_t least) {
    char digits[10];
    const size_t count = std::to_chars(digits, std::end(digits), number).ptr - digits;
    for (size_t i = count; i < least; ++i) text += '0';
    for (const char digit : std::string_view(digits, count)) text += digit;
}

std::string BoolToStr(bool value) {
    return value ? "-1" : "0";
}

std::optional<bool> TryStrToBool(std::string_view text) {
    if (const auto number = TryStrToFloat(text)) return *number != 0;
    if (SameText(text, "True")) return true;
    if (SameText(text, "False")) return false;
    return std::nullopt;
}

bool StrToBool(std::string_view text) {
    return Converted(TryStrToBool(text), text, "логическим значением");
}
