// What the INPAS frames and files are made of: fields of a tag byte, a length and a value, under a CRC-16.
// Lengths are two bytes, the low one first, but for the short fields of FindTlvTag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ActiveX/base/untExchFile.h"

inline constexpr size_t kTlvLengthSize = 2;

// Throws for a length that does not fit.
std::string TlvLengthToBytes(size_t length);
size_t TlvLengthFromBytes(std::string_view bytes);

// The value is cut or filled with blanks to `length`.
void AddTlvField(TExchFile& writer, std::uint8_t tag, size_t length, std::string_view value);
// The value in its own length, cut to `maxLength`.
void AddTlvString(TExchFile& writer, std::uint8_t tag, size_t maxLength, std::string_view value);

struct TTlvField {
    std::uint8_t Tag;
    std::string Value;
};

// Nothing when a field reaches beyond the end.
std::optional<std::vector<TTlvField>> ParseTlvFields(std::string_view bytes);

// The value of the first field with that tag among fields whose length is one byte. Empty when none has it, or when a
// field before it or the field itself reaches beyond the end.
std::string FindTlvTag(std::string_view bytes, std::uint8_t tag);

// CRC-16/UMTS with its bytes swapped: stored low byte first, it has the CRC's high byte first.
std::uint16_t Crc16Msb(std::string_view bytes);
