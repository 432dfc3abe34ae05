#include "common/rtl/Locale.h"

#include <windows.h>

#include <algorithm>
#include <array>

namespace {

std::string LocaleText(LCTYPE item) {
    char buffer[80];
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, item, buffer, sizeof buffer) > 0 ? buffer : "";
}

char LocaleChar(LCTYPE item, char fallback) {
    const std::string text = LocaleText(item);
    return text.empty() ? fallback : text.front();
}

// Dates travel through the driver as text, so whatever is written must read back: month and day names are left out.
std::string ShortDateFormat() {
    const std::string picture = LocaleText(LOCALE_SSHORTDATE);
    const auto has = [&](const char* letters) { return picture.find(letters) != std::string::npos; };
    std::array<std::pair<size_t, std::string>, 3> fields{{
        {picture.rfind('d'), has("dd") ? "dd" : "d"},
        {picture.find('M'), has("MM") ? "mm" : "m"},
        {picture.find('y'), has("yyy") ? "yyyy" : "yy"},
    }};
    std::ranges::sort(fields);
    return fields[0].second + '/' + fields[1].second + '/' + fields[2].second;
}

}  // namespace

const TLocale& UserLocale() {
    static const TLocale locale{
        .DecimalSeparator = LocaleChar(LOCALE_SDECIMAL, '.'),
        .ThousandSeparator = LocaleChar(LOCALE_STHOUSAND, ','),
        .CurrencyDecimals = LocaleChar(LOCALE_ICURRDIGITS, '2') - '0',
        .CurrencyString = LocaleText(LOCALE_SCURRENCY),
        .DateSeparator = LocaleChar(LOCALE_SDATE, '.'),
        .ShortDateFormat = ShortDateFormat(),
        .TimeSeparator = LocaleChar(LOCALE_STIME, ':'),
        .TimeAMString = LocaleText(LOCALE_S1159),
        .TimePMString = LocaleText(LOCALE_S2359),
    };
    return locale;
}
