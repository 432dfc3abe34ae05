// The outcome codes of cardauth.dll. Its refusals are RESULT texts, which no row names.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors BSPErrorTable[] = {
    {"0", "0", 0, {}, {}, true},
    {"1", "1", -10000, "Operation not supported"},
    {"2", "2", -10000, "Operation cancelled"},
    {"3", "3", -10000, "Not enough data"},
    {"5", "5", -10000, "Internal error"},
};
