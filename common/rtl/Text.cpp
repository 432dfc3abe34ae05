#include "common/rtl/Text.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

char UpperCase(char ch) {
    static const auto table = [] {
        std::array<char, 256> letters;
        std::iota(letters.begin(), letters.end(), '\0');
        CharUpperBuffA(letters.data(), letters.size());
        return letters;
    }();
    return table[static_cast<unsigned char>(ch)];
}

}  // namespace

std::string Trim(std::string_view text) {
    return TrimLeft(TrimRight(text));
}

std::string TrimLeft(std::string_view text) {
    return {std::ranges::find_if_not(text, IsBlank), text.end()};
}

std::string TrimRight(std::string_view text) {
    return {text.begin(), std::find_if_not(text.rbegin(), text.rend(), IsBlank).base()};
}

std::string AnsiUpperCase(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), UpperCase);
    return result;
}

std::string AnsiLowerCase(std::string text) {
    CharLowerBuffA(text.data(), text.size());
    return text;
}

int AnsiCompareText(std::string_view left, std::string_view right) {
    return lstrcmpiA(std::string(left).c_str(), std::string(right).c_str());
}

bool SameText(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, {}, UpperCase, UpperCase);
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
