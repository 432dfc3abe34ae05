// How the user's locale writes numbers, dates and times. It is read once and never switched: code that needs another
// separator passes it as an argument.
#pragma once

#include <string>

struct TLocale {
    char DecimalSeparator;
    char ThousandSeparator;
    int CurrencyDecimals;
    std::string CurrencyString;

    char DateSeparator;
    // The short date in the letters of FormatDateTime, always with a day, a month in digits and a year.
    std::string ShortDateFormat;
    char TimeSeparator;
    std::string TimeAMString;
    std::string TimePMString;
};

const TLocale& UserLocale();

inline char DecimalSeparator() {
    return UserLocale().DecimalSeparator;
}
