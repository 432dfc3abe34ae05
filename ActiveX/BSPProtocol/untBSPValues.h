// The values that cardauth.dll hands back: each written into a buffer of the driver's, as a text that may or may not
// end with a zero byte.
#pragma once

#include <array>
#include <string>

inline constexpr size_t kBSPValueSize = 4096;
using TBSPValueBuffer = std::array<char, kBSPValueSize>;

// The value up to its first zero byte; one that fills the buffer ends at its end.
std::string BSPValue(const TBSPValueBuffer& buffer);
// TRANNO's number; anything that is not one counts as 0.
int BSPTranNo(const std::string& value);
