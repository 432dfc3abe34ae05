// The status of a PULSAR EMV answer: 1 is the one approval.
#pragma once

#include "ActiveX/base/untErrors.h"

// clang-format off
inline constexpr TDispathErrors kPULSSAEMVErrors[] = {
    {"1", "1",      0, "", "", true},
    {"",  "", -10000, "", "", true},
};
// clang-format on
