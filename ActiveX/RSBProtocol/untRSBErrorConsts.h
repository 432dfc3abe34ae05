// The response codes of the bank's terminal software: only "0" is an approval.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors kRSBErrors[] = {
    {"0", "0", 0, "", "", true},
};
