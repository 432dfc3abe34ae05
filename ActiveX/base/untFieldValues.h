// Amounts, dates and card data as outside systems and card readers give and take them.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/rtl/DateTime.h"

inline constexpr double kMaxSum = 9999999999.99;

// An exact half rounds to even.
std::int64_t ToKopecks(double roubles);
// The same where an outside system takes no more than `most` kopecks (nor fewer than `least`); else kResultBadSum.
std::int64_t ToKopecksWithin(double roubles, std::int64_t least, std::int64_t most);
// Kopecks that fit the integer of the outside system's field.
template <std::integral Integer>
Integer ToKopecksIn(double roubles) {
    using Limits = std::numeric_limits<Integer>;
    return static_cast<Integer>(ToKopecksWithin(roubles, Limits::min(), Limits::max()));
}

constexpr double FromKopecks(std::int64_t kopecks) {
    return static_cast<double>(kopecks) / 100;
}

// Reads digits by a layout such as "ddmmyy" or "yyyymmddhhnnss"; a year of two digits lies in this century, and any
// other character of the layout skips one of the text. Nothing when the text is short or names no real moment.
std::optional<TDateTime> MomentFromDigits(std::string_view layout, std::string_view digits);

// "12/25", whatever the locale.
std::string FormatExpDate(const TDateTime& date);

// The second track out of all that a reader gave; its sentinels are the fifth and sixth character of `format`.
// A text that lacks either fails with kResultBadTrack2.
std::string ExtractTrack2(std::string_view tracks, std::string_view format);

struct TTrack2 {
    std::string CardNumber;
    std::string ExpDate;  // The first day of the month, as the locale writes it.
};

// A track without a number, "=" and four more characters gives no number and 1 January 2000.
TTrack2 SplitTrack2(std::string_view track);
