// The results of the POSLink object. Their texts are those of the common table.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors kImpeksErrors[] = {
    {"", "", 0},
    {"0", "0", 0},
    {"7", "7", -10006},
};
