#include "common/rtl/System.h"

#include <windows.h>

#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Text.h"

namespace {

LCTYPE LocaleType(TLocaleItem item) {
    switch (item) {
        case TLocaleItem::DecimalSeparator: return LOCALE_SDECIMAL;
        case TLocaleItem::ThousandSeparator: return LOCALE_STHOUSAND;
        case TLocaleItem::CurrencyDecimals: return LOCALE_ICURRDIGITS;
        case TLocaleItem::CurrencyString: return LOCALE_SCURRENCY;
        case TLocaleItem::DateSeparator: return LOCALE_SDATE;
        case TLocaleItem::ShortDatePicture: return LOCALE_SSHORTDATE;
        case TLocaleItem::TimeSeparator: return LOCALE_STIME;
        case TLocaleItem::TimeAMString: return LOCALE_S1159;
        case TLocaleItem::TimePMString: return LOCALE_S2359;
    }
    return 0;
}

}  // namespace

void SystemUpperCase(std::span<char> text) {
    CharUpperBuffA(text.data(), text.size());
}

std::string SystemLocaleText(TLocaleItem item) {
    char buffer[80];
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, LocaleType(item), buffer, sizeof buffer) > 0 ? buffer : "";
}

std::string SystemTimeText(int hour, int minute, int second) {
    const SYSTEMTIME system{.wHour = WORD(hour), .wMinute = WORD(minute), .wSecond = WORD(second)};
    char text[80];
    return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &system, nullptr, text, sizeof text) > 0 ? text : "";
}

TDateTime Now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

std::string AnsiLowerCase(std::string text) {
    CharLowerBuffA(text.data(), text.size());
    return text;
}

int AnsiCompareText(std::string_view left, std::string_view right) {
    return lstrcmpiA(std::string(left).c_str(), std::string(right).c_str());
}

std::wstring AnsiToWide(std::string_view text) {
    return DecodeText(text, CP_ACP);
}

std::string WideToAnsi(std::wstring_view wide) {
    return EncodeText(wide, CP_ACP);
}

std::wstring DecodeText(std::string_view text, unsigned codePage) {
    if (text.empty()) return {};
    // No code page makes more characters than it has bytes.
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(codePage, 0, text.data(), text.size(), wide.data(), wide.size()));
    return wide;
}

std::string EncodeText(std::wstring_view wide, unsigned codePage) {
    if (wide.empty()) return {};
    std::string text(WideCharToMultiByte(codePage, 0, wide.data(), wide.size(), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), wide.size(), text.data(), text.size(), nullptr, nullptr);
    return text;
}

std::string AnsiToOemStr(std::string_view text) {
    std::string result(text);
    CharToOemBuffA(text.data(), result.data(), text.size());
    return result;
}

std::string OemToAnsiStr(std::string_view text) {
    std::string result(text);
    OemToCharBuffA(text.data(), result.data(), text.size());
    return result;
}

std::string SysErrorMessage(unsigned long code) {
    char buffer[1024];
    // WinINet keeps the texts of its errors itself.
    const HMODULE owner = code / 1000 == 12 ? GetModuleHandleA("wininet.dll") : nullptr;
    const DWORD source = FORMAT_MESSAGE_FROM_SYSTEM | (owner ? FORMAT_MESSAGE_FROM_HMODULE : 0);
    const DWORD length =
        FormatMessageA(source | FORMAT_MESSAGE_IGNORE_INSERTS, owner, code, 0, buffer, sizeof buffer, nullptr);
    const std::string_view text(buffer, length);
    return std::string(text.substr(0, text.find_last_not_of(". \r\n") + 1));
}

void RaiseLastError(std::string_view message) {
    RaiseOSError(message, GetLastError());
}
