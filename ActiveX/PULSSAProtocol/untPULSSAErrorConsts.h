// The status of a PULSAR answer: 1 is the one approval.
#pragma once

#include "ActiveX/base/untErrors.h"

// clang-format off
inline constexpr TDispathErrors kPULSSAErrors[] = {
    {"1",   "1",      0, "", "", true},
    // Matches nothing that the rows are compared with, and stays as the terminal software's tables have it.
    {"2", "100", -10000, "", "", true},
    {"",     "", -10000, "", "", true},
};
// clang-format on
