#include "common/rtl/Locale.h"

#include <algorithm>
#include <array>

#include "common/rtl/System.h"

namespace {

char LocaleChar(TLocaleItem item, char fallback) {
    const std::string text = SystemLocaleText(item);
    return text.empty() ? fallback : text.front();
}

// Dates travel through the driver as text, so whatever is written must read back: month and day names are left out.
std::string ShortDateFormat() {
    const std::string picture = SystemLocaleText(TLocaleItem::ShortDatePicture);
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
        .DecimalSeparator = LocaleChar(TLocaleItem::DecimalSeparator, '.'),
        .ThousandSeparator = LocaleChar(TLocaleItem::ThousandSeparator, ','),
        .CurrencyDecimals = LocaleChar(TLocaleItem::CurrencyDecimals, '2') - '0',
        .CurrencyString = SystemLocaleText(TLocaleItem::CurrencyString),
        .DateSeparator = LocaleChar(TLocaleItem::DateSeparator, '.'),
        .ShortDateFormat = ShortDateFormat(),
        .TimeSeparator = LocaleChar(TLocaleItem::TimeSeparator, ':'),
        .TimeAMString = SystemLocaleText(TLocaleItem::TimeAMString),
        .TimePMString = SystemLocaleText(TLocaleItem::TimePMString),
    };
    return locale;
}
