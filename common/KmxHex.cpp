#include "common/KmxHex.h"

#include "common/KmxStrUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Text.h"

namespace {

std::string Encode(std::string_view data, std::string_view digits, std::string_view afterByte) {
    std::string text;
    for (const unsigned char byte : data) text.append({digits[byte >> 4], digits[byte & 15]}).append(afterByte);
    return text;
}

std::string Decode(std::string_view text, int (*digitValue)(char)) {
    std::string data;
    for (size_t at = 0; at + 1 < text.size(); at += 2) {
        data += static_cast<char>(digitValue(text[at]) * 16 + (digitValue(text[at + 1]) & 15));
    }
    return data;
}

}  // namespace

int HexDigitValue(char ch) {
    if (IsDigit(ch)) return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    throw EAbort();
}

std::uint32_t HexToInt(std::string_view text, int minLength, int maxLength) {
    if (std::ssize(text) < minLength || std::ssize(text) > maxLength) throw EAbort();
    std::uint32_t value = 0;
    for (const char ch : text) value = value << 4 | HexDigitValue(ch);
    return value;
}

std::string HexToBufferRight(std::string_view hex, int size) {
    if (std::ssize(hex) > 2 * size) throw std::range_error("Число вне допустимого диапазона");
    return HexToBinStr(ZeroPadLeft(hex, 2 * size));
}

std::string HexToBinStr(std::string_view hex) {
    return Decode(hex, HexDigitValue);
}

std::string BytesToLetterHex(std::string_view data) {
    return Encode(data, "ABCDEFGHIJKLMNOP", "");
}

std::string LetterHexToBytes(std::string_view text) {
    return Decode(text, [](char letter) { return letter - 'A'; });
}

std::string BytesToHexDump(std::string_view data) {
    return Encode(data, "0123456789ABCDEF", " ");
}
