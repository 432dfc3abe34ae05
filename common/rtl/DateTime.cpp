#include "common/rtl/DateTime.h"

#include <algorithm>
#include <vector>

#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/System.h"
#include "common/rtl/Text.h"

namespace {

constexpr bool InRange(int value, int first, int last) {
    return value >= first && value <= last;
}

std::optional<int> FieldOf(const TDateTime& moment, char letter, size_t count) {
    switch (letter) {
        case 'y': return count <= 2 ? moment.Year % 100 : moment.Year;
        case 'm': return moment.Month;
        case 'd': return moment.Day;
        case 'h': return moment.Hour;
        case 'n': return moment.Minute;
        case 's': return moment.Second;
        case 'z': return moment.Millisecond;
        default: return std::nullopt;
    }
}

// The groups of digits between the separators; none at all when the text holds anything else.
std::vector<std::string> DigitGroups(std::string_view text, char separator) {
    std::vector<std::string> groups;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(separator, start), text.size());
        const std::string& group = groups.emplace_back(Trim(text.substr(start, end - start)));
        if (!InRange(group.size(), 1, 4) || !std::ranges::all_of(group, IsDigit)) return {};
        start = end + 1;
    }
    return groups;
}

int FullYear(const std::string& digits) {
    const int year = StrToInt(digits);
    if (digits.size() > 2) return year;
    const int earliest = Now().Year - 50;
    return earliest + (year - earliest % 100 + 100) % 100;
}

bool TakeMark(std::string& text, const std::string& mark) {
    const size_t at = mark.empty() ? std::string::npos : text.find(AnsiUpperCase(mark));
    if (at == std::string::npos) return false;
    text.erase(at, mark.size());
    return true;
}

TDateTime Converted(const std::optional<TDateTime>& moment, const std::string& failure) {
    if (!moment) throw EConvertError(failure);
    return *moment;
}

std::chrono::year_month_day CalendarDate(int year, int month, int day) {
    return std::chrono::year(year) / month / day;
}

}  // namespace

std::chrono::local_days TDateTime::Days() const {
    return std::chrono::local_days(CalendarDate(Year, Month, Day));
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
    // The calendar keeps a month and a day in one byte each, so the ranges come first.
    if (!InRange(year, 1, 9999) || !InRange(month, 1, 12) || !InRange(day, 1, 31)) return std::nullopt;
    if (!CalendarDate(year, month, day).ok()) return std::nullopt;
    return TDateTime{year, month, day};
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second) {
    if (!InRange(hour, 0, 23) || !InRange(minute, 0, 59) || !InRange(second, 0, 59)) return std::nullopt;
    return TDateTime{.Hour = hour, .Minute = minute, .Second = second};
}

TDateTime EncodeDate(int year, int month, int day) {
    return Converted(TryEncodeDate(year, month, day), "Недопустимая дата");
}

TDateTime EncodeTime(int hour, int minute, int second) {
    return Converted(TryEncodeTime(hour, minute, second), "Недопустимое время");
}

std::string FormatDateTime(std::string_view pattern, const TDateTime& moment) {
    std::string result;
    result.reserve(pattern.size());
    bool quoted = false;
    while (!pattern.empty()) {
        const char ch = pattern.front();
        const size_t run = std::min(pattern.find_first_not_of(ch), pattern.size());
        if (const auto field = quoted ? std::nullopt : FieldOf(moment, ch, run)) {
            AppendDigits(result, *field, run);
            pattern.remove_prefix(run);
            continue;
        }
        if (ch == '"') {
            quoted = !quoted;
        } else if (!quoted && (ch == '/' || ch == ':')) {
            result += ch == '/' ? UserLocale().DateSeparator : UserLocale().TimeSeparator;
        } else {
            result += ch;
        }
        pattern.remove_prefix(1);
    }
    return result;
}

std::string DateToStr(const TDateTime& date) {
    return FormatDateTime(UserLocale().ShortDateFormat, date);
}

std::string TimeToStr(const TDateTime& time) {
    const std::string text = SystemTimeText(time.Hour, time.Minute, time.Second);
    // A format of the user's own making may not read back.
    return !text.empty() && TryStrToTime(text) ? text : FormatDateTime("h:nn:ss", time);
}

std::optional<TDateTime> TryStrToDate(std::string_view text) {
    const auto groups = DigitGroups(text, UserLocale().DateSeparator);
    std::string order = UserLocale().ShortDateFormat;
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::erase(order, '/');
    if (groups.size() == 2) std::erase(order, 'y');
    if (groups.size() != order.size()) return std::nullopt;

    const int year = groups.size() == 2 ? Now().Year : FullYear(groups[order.find('y')]);
    return TryEncodeDate(year, StrToInt(groups[order.find('m')]), StrToInt(groups[order.find('d')]));
}

TDateTime StrToDate(std::string_view text) {
    return Converted(TryStrToDate(text), Format("\"%s\" не является датой", text));
}

std::optional<TDateTime> TryStrToTime(std::string_view text) {
    std::string digits = AnsiUpperCase(text);
    const bool am = TakeMark(digits, UserLocale().TimeAMString) || TakeMark(digits, "AM");
    const bool pm = !am && (TakeMark(digits, UserLocale().TimePMString) || TakeMark(digits, "PM"));
    auto groups = DigitGroups(digits, UserLocale().TimeSeparator);
    if (!InRange(groups.size(), 1, 3)) return std::nullopt;
    groups.resize(3, "0");

    int hour = StrToInt(groups[0]);
    if (am || pm) {
        if (!InRange(hour, 1, 12)) return std::nullopt;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return TryEncodeTime(hour, StrToInt(groups[1]), StrToInt(groups[2]));
}

TDateTime StrToTime(std::string_view text) {
    return Converted(TryStrToTime(text), Format("\"%s\" не является временем", text));
}
