// The answer codes of the Master-Bank client. Their texts are those of the common table; every refusal has a slip.
#pragma once

#include "ActiveX/base/untErrors.h"

// clang-format off
inline constexpr TDispathErrors kMasterABGErrors[] = {
    {"0", "0",      0, "", "", true},
    {"1", "1", -10001, "", "", true},
    {"2", "2", -10047, "", "", true},
    {"3", "3", -10003, "", "", true},
    {"4", "4", -10004, "", "", true},
    {"5", "5", -10005, "", "", true},
    {"6", "6", -10006, "", "", true},
    {"7", "7", -10007, "", "", true},
    {"8", "8", -10008, "", "", true},
    {"9", "9", -10009, "", "", true},
};
// clang-format on
