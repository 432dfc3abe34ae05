// What the text messages of gateways and loyalty servers are made of: amounts with a point, the local time with its
// offset from UTC, answers of NAME=VALUE lines, and transaction numbers made of the time and a counter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/rtl/DateTime.h"

// With a point and at most `decimals` decimals, of which trailing zeros are dropped down to `minDecimals`; a half
// rounds away from zero.
std::string FormatFloatDot(double value, int decimals, int minDecimals = 0);

// "2013-05-14T10:22:33+04:00", with the minutes that UTC is ahead of local time. untTimeZone.h has this computer's.
std::string FormatIsoDateTime(const TDateTime& moment, int bias);

// The value of the first line that begins with `name` and "=", in any case. Only CR LF ends a line, so that nothing
// inside a value passes for a field, and a last line without one is no field.
std::optional<std::string> GetAnswerField(std::string_view answer, std::string_view name);

// The moment's MS-DOS date and time above the counter, as its upper and lower 32 bits. Throws std::range_error for a
// year that MS-DOS cannot write, before 1980 or after 2107.
std::int64_t DosTimeTransactionNumber(const TDateTime& moment, std::uint32_t counter);

// The message number that follows `number` in the six digits of a terminal's field: after 999999 comes 0.
int NextMessageNumber(int number);
