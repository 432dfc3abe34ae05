// The answers of the STS library: anything but 0 is a refusal, and every refusal gets a slip.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors STSErrorTable[] = {
    {"0", "0", 0, {}, {}, true},
    {"", "", -10000, {}, {}, true},
};
