#include "common/KmxBase64.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string Base64Encode(std::string_view data) {
    std::string text;
    unsigned bits = 0;
    int count = 0;
    for (const unsigned char byte : data) {
        bits = bits << 8 | byte;
        for (count += 8; count >= 6; count -= 6) text += kAlphabet[bits >> (count - 6) & 63];
    }
    if (count > 0) text += kAlphabet[bits << (6 - count) & 63];
    return text.append((4 - text.size() % 4) % 4, '=');
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string data;
    unsigned bits = 0;
    int count = 0;
    for (const char ch : text.substr(0, text.find_last_not_of('=') + 1)) {
        const size_t digit = kAlphabet.find(ch);
        if (digit == std::string_view::npos) return std::nullopt;
        bits = bits << 6 | digit;
        for (count += 6; count >= 8; count -= 8) data += static_cast<char>(bits >> (count - 8));
    }
    return data;
}
