// Bytes to and from hexadecimal text. A character that is no hexadecimal digit throws EAbort.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

int HexDigitValue(char ch);
// Also throws EAbort for a length outside the limits. Only the last eight digits count.
std::uint32_t HexToInt(std::string_view text, int minLength, int maxLength);
// The digits right-aligned in `size` bytes, zeros in front. Throws std::range_error when they do not fit.
std::string HexToBufferRight(std::string_view hex, int size);
// An odd last digit is ignored.
std::string HexToBinStr(std::string_view hex);

// Each half of a byte as a letter from "A" to "P".
std::string BytesToLetterHex(std::string_view data);
std::string LetterHexToBytes(std::string_view text);

// "02 41 ", for the log.
std::string BytesToHexDump(std::string_view data);
