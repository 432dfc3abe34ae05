// Numbers and Booleans to and from text. Each Try… form gives nothing where its sibling throws EConvertError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/rtl/Locale.h"

// Leading blanks, a sign, then decimal digits, or hexadecimal ones after "$" or "0x".
std::optional<int> TryStrToInt(std::string_view text);
std::optional<std::int64_t> TryStrToInt64(std::string_view text);
int StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);

// A finite number with blanks around it, a sign and an exponent allowed.
std::optional<double> TryStrToFloat(std::string_view text, char separator = DecimalSeparator());
double StrToFloat(std::string_view text, char separator = DecimalSeparator());

// The shortest text with at most 15 significant digits.
std::string FloatToStr(double value, char separator = DecimalSeparator());

// Exactly `decimals` digits after the separator. An exact tie rounds away from zero, and zero has no sign.
std::string FloatToFixed(double value, int decimals, char separator = DecimalSeparator());

// To the nearest integer, an exact half to the even one. Throws std::range_error for what does not fit.
std::int64_t Round(double value);

// With zeros in front where there are fewer digits than `least`.
void AppendDigits(std::string& text, std::uint32_t number, size_t least);

// "-1" or "0".
std::string BoolToStr(bool value);

// A number (anything but 0 is true) or the words True and False.
std::optional<bool> TryStrToBool(std::string_view text);
bool StrToBool(std::string_view text);
