// What the fuzz build has in place of Windows: the code pages 1251 and 866 (and UTF-8), a Russian user's locale and a
// clock that stands still, so that a run can be repeated.
#include "common/rtl/System.h"

#include <array>
#include <cstdio>

#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Text.h"

namespace {

// Text passes through wide characters: Decode turns a byte into a character by table, and Encode
// searches the same table for the way back. DecodeText and EncodeText pick a table or the UTF-8
// pair by the code page's number, while the case and OEM conversions go from byte to byte through
// the same two steps. The locale, clock and error functions answer with constants. Nothing here
// keeps state between calls.
constexpr char16_t kUnmapped = 0xFFFD;

// The upper halves of the two code pages.
constexpr std::array<char16_t, 128> kUpper1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,    0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, kUnmapped, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490,    0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406,    0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,    0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,    0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,    0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,    0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443,    0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The small letters lie in two runs, A0 to AF and E0 to EF, with the line-drawing characters
// between them, so a fixed shift on the bytes would not change case in this page.
constexpr std::array<char16_t, 128> kUpper866 = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

constexpr unsigned kAnsi = 1251;
constexpr unsigned kOem = 866;
constexpr unsigned kUtf8 = 65001;

// 0 and 1 are the numbers by which Windows means the current ANSI and OEM pages. The result is
// null for a page without a table, UTF-8 included, so a caller with an arbitrary number must test
// it.
const std::array<char16_t, 128>* TableOf(unsigned codePage) {
    if (codePage == 0 || codePage == kAnsi) return &kUpper1251;
    if (codePage == 1 || codePage == kOem) return &kUpper866;
    return nullptr;
}

// The parameter is unsigned so that a char above 0x7F does not become a negative index. Byte 0xC0
// of page 1251 takes entry 0x40, which is U+0410.
char16_t Decode(unsigned char byte, const std::array<char16_t, 128>& table) {
    return byte < 0x80 ? byte : table[byte - 0x80];
}

char Encode(char32_t ch, const std::array<char16_t, 128>& table) {
    if (ch < 0x80) return static_cast<char>(ch);
    for (size_t i = 0; i < table.size(); ++i) {
        // Page 1251 has kUnmapped at byte 0x98. Without the second test U+FFFD would be written as
        // that byte instead of "?".
        if (table[i] == ch && ch != kUnmapped) return static_cast<char>(0x80 + i);
    }
    return '?';
}

char32_t UpperOf(char32_t ch) {
    if (ch >= U'a' && ch <= U'z') return ch - 0x20;
    if (ch >= 0x430 && ch <= 0x44F) return ch - 0x20;
    // These letters stand 0x50 above their capitals, not 0x20: U+0451 becomes U+0401, which takes
    // byte 0xB8 to 0xA8.
    if (ch >= 0x450 && ch <= 0x45F) return ch - 0x50;
    if (ch == 0x491) return 0x490;
    return ch;
}

char32_t LowerOf(char32_t ch) {
    if (ch >= U'A' && ch <= U'Z') return ch + 0x20;
    if (ch >= 0x410 && ch <= 0x42F) return ch + 0x20;
    if (ch >= 0x400 && ch <= 0x40F) return ch + 0x50;
    if (ch == 0x490) return 0x491;
    return ch;
}

std::wstring DecodeUtf8(std::string_view text) {
    std::wstring wide;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A length of 0 marks a continuation byte, 0x80 to 0xBF, that stands where a character
        // should begin.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) {
            wide += static_cast<wchar_t>(kUnmapped);
            // Only one byte is passed over, so decoding resumes at the very next one and the loop
            // still moves on.
            ++i;
            continue;
        }
        // The shift leaves the lead byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. D0 9A gives 0x10, then 0x10 << 6 | 0x1A = U+041A.
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) ch = ch << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        wide += static_cast<wchar_t>(ch);
        i += length;
    }
    return wide;
}

std::string EncodeUtf8(std::wstring_view wide) {
    std::string text;
    for (const wchar_t wch : wide) {
        const auto ch = static_cast<char32_t>(wch);
        if (ch < 0x80) {
            text += static_cast<char>(ch);
        } else if (ch < 0x800) {
            text += static_cast<char>(0xC0 | ch >> 6);
            text += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            // U+20AC becomes E2 82 AC.
            text += static_cast<char>(0xE0 | ch >> 12);
            text += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return text;
}

// One byte gives one byte, so the length stays the same. The text is taken as page 1251.
std::string Recased(std::string text, char32_t (*recase)(char32_t)) {
    for (char& byte : text) byte = Encode(recase(Decode(byte, kUpper1251)), kUpper1251);
    return text;
}

// Both pages must have a table, as the pointers are not tested. Byte 0xC0 of 1251 becomes 0x80 of
// 866; a character that the target lacks, such as U+00AB in 866, becomes "?".
std::string Recoded(std::string_view text, unsigned from, unsigned to) {
    std::string result;
    for (const char byte : text) result += Encode(Decode(byte, *TableOf(from)), *TableOf(to));
    return result;
}

}  // namespace

void SystemUpperCase(std::span<char> text) {
    for (char& byte : text) byte = Encode(UpperOf(Decode(byte, kUpper1251)), kUpper1251);
}

std::string SystemLocaleText(TLocaleItem item) {
    switch (item) {
        case TLocaleItem::DecimalSeparator: return ",";
        case TLocaleItem::ThousandSeparator: return "\xA0";
        case TLocaleItem::CurrencyDecimals: return "2";
        // The bytes are of page 1251, here U+0440 and a full stop. The stop also ends the hex
        // escape, which would take in a following hex digit.
        case TLocaleItem::CurrencyString: return "\xF0.";
        case TLocaleItem::DateSeparator: return ".";
        case TLocaleItem::ShortDatePicture: return "dd.MM.yyyy";
        case TLocaleItem::TimeSeparator: return ":";
        case TLocaleItem::TimeAMString: return "";
        case TLocaleItem::TimePMString: return "";
    }
    return "";
}

std::string SystemTimeText(int hour, int minute, int second) {
    char text[32];
    // The hour has no leading zero: 9, 5, 7 gives "9:05:07".
    std::snprintf(text, sizeof text, "%d:%02d:%02d", hour, minute, second);
    return text;
}

// Code that waits for this time to advance would wait forever.
TDateTime Now() {
    return {2024, 5, 17, 12, 34, 56, 0};
}

std::string AnsiLowerCase(std::string text) {
    return Recased(std::move(text), LowerOf);
}

int AnsiCompareText(std::string_view left, std::string_view right) {
    const std::wstring a = DecodeText(AnsiUpperCase(left), kAnsi);
    const std::wstring b = DecodeText(AnsiUpperCase(right), kAnsi);
    // The order is that of character numbers, not of the alphabet: U+0401 comes before U+0410.
    // Callers can rely on the sign or zero only.
    return a.compare(b);
}

std::wstring AnsiToWide(std::string_view text) {
    return DecodeText(text, kAnsi);
}

std::string WideToAnsi(std::wstring_view wide) {
    return EncodeText(wide, kAnsi);
}

// A code page of some other kind converts to nothing, as Windows fails it.
std::wstring DecodeText(std::string_view text, unsigned codePage) {
    if (codePage == kUtf8) return DecodeUtf8(text);
    const auto* table = TableOf(codePage);
    if (!table) return {};
    std::wstring wide;
    for (const char byte : text) wide += static_cast<wchar_t>(Decode(byte, *table));
    return wide;
}

std::string EncodeText(std::wstring_view wide, unsigned codePage) {
    if (codePage == kUtf8) return EncodeUtf8(wide);
    const auto* table = TableOf(codePage);
    if (!table) return {};
    std::string text;
    for (const wchar_t ch : wide) text += Encode(static_cast<char32_t>(ch), *table);
    return text;
}

std::string AnsiToOemStr(std::string_view text) {
    return Recoded(text, kAnsi, kOem);
}

std::string OemToAnsiStr(std::string_view text) {
    return Recoded(text, kOem, kAnsi);
}

std::string SysErrorMessage(unsigned long) {
    return {};
}

void RaiseLastError(std::string_view message) {
    // There is no system error to read here, so the code passed on is 0 whatever failed.
    RaiseOSError(message, 0);
}
