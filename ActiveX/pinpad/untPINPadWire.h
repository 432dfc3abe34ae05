// The control characters that the PIN pads use on the line.
#pragma once

inline constexpr char kSTX = 0x02;
inline constexpr char kETX = 0x03;
inline constexpr char kEOT = 0x04;
inline constexpr char kACK = 0x06;
inline constexpr char kSO = 0x0E;
inline constexpr char kSI = 0x0F;
inline constexpr char kNAK = 0x15;
inline constexpr char kFS = 0x1C;
