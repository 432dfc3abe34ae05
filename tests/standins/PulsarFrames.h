// PULSAR frames as the terminal software writes them, for the stand-ins and the tests: fields with lengths of two
// bytes, the low one first, under a CRC-16 whose high byte comes first.
#pragma once

#include <cstdint>
#include <string>

namespace pulsar {

inline std::string Field(int tag, const std::string& value) {
    return std::string{static_cast<char>(tag), static_cast<char>(value.size() % 256),
                       static_cast<char>(value.size() / 256)} +
           value;
}

// Polynomial 0x8005, from zero, most significant bit first.
inline std::uint16_t Crc(const std::string& bytes) {
    std::uint16_t crc = 0;
    for (const char ch : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = (static_cast<std::uint8_t>(ch) >> bit & 1) != ((crc & 0x8000) != 0);
            crc = static_cast<std::uint16_t>(crc << 1);
            if (in) crc ^= 0x8005;
        }
    }
    return crc;
}

inline std::string WithCrc(const std::string& bytes) {
    const std::uint16_t crc = Crc(bytes);
    return bytes + static_cast<char>(crc >> 8) + static_cast<char>(crc & 0xFF);
}

// STX, L and the fields.
inline std::string Frame(const std::string& fields, char start = '\x02') {
    return WithCrc(std::string{start, static_cast<char>(fields.size() % 256), static_cast<char>(fields.size() / 256)} +
                   fields);
}

// An EMV request's frame, with its service block.
inline std::string EmvFrame(const std::string& fields) {
    return Frame(std::string("\x08\x00", 2) + Field(1, "1") + Field(2, "0") + fields, '\x01');
}

}  // namespace pulsar
