// Single-byte text in the ANSI code page: trimming, case, and conversion to other code pages.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kLineBreak[] = "\r\n";

constexpr bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// A blank is any byte up to 0x20.
constexpr bool IsBlank(char ch) {
    return static_cast<unsigned char>(ch) <= ' ';
}

// These drop the blanks.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// Case follows the system's code page, so these know Cyrillic letters too.
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string text);
bool SameText(std::string_view left, std::string_view right);
// In the order of the user's alphabet: below, at or above 0.
int AnsiCompareText(std::string_view left, std::string_view right);

std::wstring AnsiToWide(std::string_view text);
std::string WideToAnsi(std::wstring_view wide);
std::wstring DecodeText(std::string_view text, unsigned codePage);
std::string EncodeText(std::wstring_view wide, unsigned codePage);

// Between the ANSI and the OEM code page; the length stays, NUL bytes included.
std::string AnsiToOemStr(std::string_view text);
std::string OemToAnsiStr(std::string_view text);
