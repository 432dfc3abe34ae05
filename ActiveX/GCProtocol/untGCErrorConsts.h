// The response codes of the Golden Crown centre's program. Their texts are those of the common table.
#pragma once

#include "ActiveX/base/untErrors.h"

// clang-format off
inline constexpr TDispathErrors GCErrorTable[] = {
    {"0", "0", 0},       {"1", "1", -10000}, {"2", "2", -10000}, {"3", "3", -10000},   {"4", "4", -10008},
    {"5", "5", -10000},  {"6", "6", -10000}, {"7", "7", -10000}, {"10", "10", -10000},
};
// clang-format on
