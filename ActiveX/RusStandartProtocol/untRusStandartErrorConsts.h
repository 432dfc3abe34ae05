// The answer codes of the Russian Standard gateway: only 0 is known, and any other code is the gateway's refusal.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors kRusStandartErrors[] = {
    {"0", "0", 0, "Ok", "", true},
};
