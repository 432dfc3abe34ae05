// The packets of the bank's terminal software: STX, a length L of two bytes with the high one first, the data, and a
// check byte that is the exclusive or of everything after STX. L counts STX, itself and the data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char kRSBSTX = 0x02;
inline constexpr char kRSBACK = 0x06;
inline constexpr char kRSBNAK = 0x15;
// After STX, the check byte included.
inline constexpr size_t kRSBLongestAnswer = 4096;
// An answer's L reaches at least its result byte.
inline constexpr size_t kRSBShortestAnswer = 45;

enum class TRSBOperation : std::uint8_t { Sale = 0x80, Refund = 0x82, Void = 0xE0, CloseShift = 0xA0 };

struct TRSBRequest {
    std::uint8_t Operation;
    int MsgNumber;
    std::string MerchNumber;
    std::string TerminalID;
    std::int32_t Kopecks;
};

// The 52 bytes of a request, the amount's field included.
std::string BuildRSBRequest(const TRSBRequest& request);

// Over the bytes after STX, up to the check byte.
char RSBCheckByte(std::string_view packet);

struct TRSBAnswer {
    int Result = 0;  // 1 is an approval.
    std::string ResultText;
    // Empty unless the answer holds it.
    std::string ResponseCode;
    std::string AuthCode;
};

// The fields of a whole packet of L + 1 bytes, whose L and check byte have been checked.
TRSBAnswer ParseRSBAnswer(std::string_view packet);
