// What text, dates and error messages take from the operating system beyond what Text.h, DateTime.h and Exceptions.h
// declare: the case of the ANSI code page's letters, the user's locale and the time as the locale writes it. System.cpp
// holds every call to Windows that these rest on, so that the code above them builds for any system.
#pragma once

#include <span>
#include <string>

// Upper case as the ANSI code page knows its letters, in place.
void SystemUpperCase(std::span<char> text);

enum class TLocaleItem {
    DecimalSeparator,
    ThousandSeparator,
    CurrencyDecimals,
    CurrencyString,
    DateSeparator,
    ShortDatePicture,  // In the system's letters: "dd.MM.yyyy".
    TimeSeparator,
    TimeAMString,
    TimePMString,
};

// Empty when the locale does not say.
std::string SystemLocaleText(TLocaleItem item);

// The locale's text of a time of day; empty when it cannot be had.
std::string SystemTimeText(int hour, int minute, int second);
