#include "ActiveX/base/untMessageFields.h"

#include <cmath>
#include <stdexcept>

#include "common/KmxNumUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

std::string FormatFloatDot(double value, int decimals, int minDecimals) {
    // Rounded first, because the double nearest to a half such as 1.005 may lie just below it.
    const double rounded = RoundByStep(TRoundMode::HalfUp, value, std::pow(10.0, -decimals));
    std::string text = FloatToStrFlags(kFloatTrimZeros, decimals, rounded);
    if (minDecimals <= 0) return text;
    if (text.find('.') == text.npos) text += '.';
    const int present = static_cast<int>(text.size() - text.find('.') - 1);
    return text + std::string(std::max(minDecimals - present, 0), '0');
}

std::string FormatIsoDateTime(const TDateTime& moment, int bias) {
    constexpr int kMinutesPerHour = 60;
    return Format("%s%s%.2d:%.2d", FormatDateTime(R"(yyyy-mm-dd"T"hh":"nn":"ss)", moment), bias > 0 ? "-" : "+",
                  std::abs(bias) / kMinutesPerHour, std::abs(bias) % kMinutesPerHour);
}

std::optional<std::string> GetAnswerField(std::string_view answer, std::string_view name) {
    const std::string start = std::string(name) + '=';
    for (size_t end; (end = answer.find(kLineBreak)) != answer.npos; answer.remove_prefix(end + 2)) {
        const std::string_view line = answer.substr(0, end);
        if (SameText(line.substr(0, start.size()), start)) return std::string(line.substr(start.size()));
    }
    return std::nullopt;
}

std::int64_t DosTimeTransactionNumber(const TDateTime& moment, std::uint32_t counter) {
    constexpr int kFirstYear = 1980;
    constexpr int kLastYear = kFirstYear + 127;
    if (moment.Year < kFirstYear || moment.Year > kLastYear) throw std::range_error("Число вне допустимого диапазона");
    const std::uint32_t date = (moment.Year - kFirstYear) << 9 | moment.Month << 5 | moment.Day;
    const std::uint32_t time = moment.Hour << 11 | moment.Minute << 5 | moment.Second / 2;
    return static_cast<std::int64_t>(std::uint64_t{date << 16 | time} << 32 | counter);
}

int NextMessageNumber(int number) {
    constexpr int kLast = 999999;
    return number >= kLast || number < 0 ? 0 : number + 1;
}
