// The response codes of the UNICOMM client. Their texts are those of the common table.
#pragma once

#include "ActiveX/base/untErrors.h"

// clang-format off
inline constexpr TDispathErrors kUNICOMMErrors[] = {
    {"000", "000",      0, "", "", true},
    {"025", "025", -10047, "", "", true},
    {"050", "050", -10046, "", "", true},
    {"055", "055",  -2010, "", "", true},
};
// clang-format on
