#include "common/KmxNumUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "common/KmxStrUtils.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

constexpr double kTolerance = 0.00001;

// A blank is no separator: one inside an amount ("1 000") is left for the conversion to refuse.
bool IsSeparator(char ch) {
    return !IsDigit(ch) && !IsBlank(ch) && ch != '+' && ch != '-';
}

void GroupThousands(std::string& number) {
    const int first = number.starts_with('-');

    for (int at = std::ssize(number) - 3; at > first; at -= 3) number.insert(at, 1, UserLocale().ThousandSeparator);
}

size_t OrdinalSize(int size) {
    if (size != 1 && size != 2 && size != 4) throw std::invalid_argument("Invalid size of set");
    return size;
}

}  // namespace

double StrToFloatAnySep(std::string_view text) {
    std::string number = Trim(text);
    std::ranges::replace_if(number, IsSeparator, DecimalSeparator());
    return StrToFloat(number);
}

double ParseAmount(std::string_view text, int maxDecimals, bool rejectNegative, double defaultValue) {
    if (text.empty()) return defaultValue;
    const std::string amount = Trim(text);
    if (rejectNegative && amount.starts_with('-')) throw std::runtime_error("Число отрицательное");

    int decimalsLeft = maxDecimals;
    for (auto ch = std::ranges::find_if(amount, IsSeparator); ch != amount.end(); ++ch) {
        if (!IsSeparator(*ch) && decimalsLeft-- <= 0 && *ch != '0') throw std::runtime_error("Некорректное число");
    }
    return StrToFloatAnySep(amount);
}

std::string FloatToStrSep(char separator, int decimals, int maxLength, double value) {
    std::string text = FloatToFixed(value, decimals, separator);
    if (maxLength != kAnyLength && std::ssize(text) > maxLength) {
        throw std::range_error("Число вне допустимого диапазона");
    }
    return text;
}

std::string FloatToStrFlags(unsigned flags, int decimals, double value) {
    const TLocale& locale = UserLocale();
    std::string whole = FloatToFixed(value, flags & kFloatCurrencyDecimals ? locale.CurrencyDecimals : decimals, '.');
    std::string fraction = StrBetween(whole, ".", "");
    whole.erase(std::min(whole.find('.'), whole.size()));

    if (flags & kFloatThousands) GroupThousands(whole);
    if (flags & kFloatTrimZeros) TrimRightSet(fraction, "0");
    if (!fraction.empty()) fraction.insert(0, 1, flags & kFloatLocaleSeparator ? locale.DecimalSeparator : '.');
    return whole + fraction + (flags & kFloatCurrencySign ? locale.CurrencyString : "");
}

double RoundByStep(TRoundMode mode, double value, double step) {
    const double away = value < 0 ? -1 : 1;
    const double steps = std::trunc((value + away * kTolerance) / step);
    const double rest = std::abs(value / step - steps);
    const bool oneMore = (mode == TRoundMode::HalfUp && rest > 0.5 - kTolerance) ||
                         (mode == TRoundMode::Up && rest > kTolerance) ||
                         (mode == TRoundMode::HalfDown && rest > 0.5 + kTolerance);
    return (oneMore ? steps + away : steps) * step;
}

bool CheckDecimalValue(int decimals, double value, double minimum, double maximum) {
    if (!std::isfinite(value) || value < minimum - kTolerance || value > maximum + kTolerance) return false;
    double scaled = value;
    for (int i = 0; i < decimals; ++i) scaled *= 10;
    // In the billions, neighbouring doubles lie further apart than the fixed tolerance.
    const double noise = std::max(kTolerance, std::abs(scaled) * 4 * std::numeric_limits<double>::epsilon());
    return std::abs(scaled - std::round(scaled)) < noise;
}

std::string IfThenStr(bool condition, std::string_view whenTrue, std::string_view whenFalse) {
    return std::string(condition ? whenTrue : whenFalse);
}

int IfThenInt(bool condition, int whenTrue, int whenFalse) {
    return condition ? whenTrue : whenFalse;
}

int GetOrdValue(const void* source, int size) {
    int value = 0;
    std::memcpy(&value, source, OrdinalSize(size));
    return value;
}

void SetOrdValue(int value, int size, void* destination) {
    std::memcpy(destination, &value, OrdinalSize(size));
}
