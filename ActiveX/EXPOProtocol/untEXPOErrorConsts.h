// The answer codes of the Expobank client. Their texts are those of the common table.
#pragma once

#include "ActiveX/base/untErrors.h"

// clang-format off
inline constexpr TDispathErrors kEXPOErrors[] = {
    {"0", "0",      0, "", "", true},
    {"",  "",  -10000, "", "", true},
};
// clang-format on
