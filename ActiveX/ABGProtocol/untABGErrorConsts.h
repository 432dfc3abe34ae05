// The answer codes of an ABG-compatible client. Their texts are those of the common table.
#pragma once

#include "ActiveX/base/untErrors.h"

// clang-format off
inline constexpr TDispathErrors kABGErrors[] = {
    {"0", "0",      0, "", "", true},
    {"1", "1", -10001, "", "", true},
    {"2", "2", -10047, "", "", true},
    {"3", "3", -10003, "", "", true},
    {"4", "4", -10004, "", "", false},
    {"5", "5", -10005, "", "", false},
    {"6", "6", -10006, "", "", true},
    {"7", "7", -10007, "", "", false},
    {"8", "8", -10008, "", "", false},
    {"9", "9", -10009, "", "", false},
};
// clang-format on
