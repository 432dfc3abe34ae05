// Amounts as people type them and as slips show them; rounding and checking of amounts; small value helpers.
#pragma once

#include <string>
#include <string_view>

// Takes any character but a digit or a sign for the decimal separator.
double StrToFloatAnySep(std::string_view text);
// The same for an amount: an empty text gives `defaultValue`, and only zeros may follow `maxDecimals` decimals.
double ParseAmount(std::string_view text, int maxDecimals, bool rejectNegative, double defaultValue);

inline constexpr int kAnyLength = -1;
// Throws when the text is longer than `maxLength`.
std::string FloatToStrSep(char separator, int decimals, int maxLength, double value);

enum TFloatFlags : unsigned {
    kFloatCurrencySign = 1,
    kFloatLocaleSeparator = 2,
    kFloatThousands = 4,
    kFloatCurrencyDecimals = 8,
    kFloatTrimZeros = 16,
};
std::string FloatToStrFlags(unsigned flags, int decimals, double value);

// Up is away from zero.
enum class TRoundMode { HalfUp, Up, Down, HalfDown };
double RoundByStep(TRoundMode mode, double value, double step);

// True when the value lies within the limits and has at most that many decimals, floating-point noise aside.
bool CheckDecimalValue(int decimals, double value, double minimum, double maximum);

std::string IfThenStr(bool condition, std::string_view whenTrue, std::string_view whenFalse);
int IfThenInt(bool condition, int whenTrue, int whenFalse);

// An unsigned value of 1, 2 or 4 bytes.
int GetOrdValue(const void* source, int size);
void SetOrdValue(int value, int size, void* destination);
