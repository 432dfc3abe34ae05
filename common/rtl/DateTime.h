// Local dates and times, and their text as the user's locale writes and reads it.
// Each Try… form gives nothing where its sibling throws EConvertError.
#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

struct TDateTime {
    int Year = 2000;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;

    auto operator<=>(const TDateTime&) const = default;

    // The date as a count of days, for arithmetic.
    std::chrono::local_days Days() const;
};

TDateTime Now();

std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second);

// The pattern's letters are d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss and zzz. "/" and ":" stand for the locale's
// date and time separators; text in double quotes and every other character stand for themselves.
std::string FormatDateTime(std::string_view pattern, const TDateTime& moment);

std::string DateToStr(const TDateTime& date);
std::string TimeToStr(const TDateTime& time);

// A date without a year lies in this one; a year of two digits is the one nearest to it.
std::optional<TDateTime> TryStrToDate(std::string_view text);
TDateTime StrToDate(std::string_view text);

// Minutes and seconds may be left out.
std::optional<TDateTime> TryStrToTime(std::string_view text);
TDateTime StrToTime(std::string_view text);
