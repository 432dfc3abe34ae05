// The connector's status of an answer: 1 is the one approval.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors kSmartConnectorErrors[] = {
    {"1", "1", 0, "", "", true},
    {"", "", -10000, "", "", true},
};
