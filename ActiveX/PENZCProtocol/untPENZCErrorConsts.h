// The response codes that the Penza-Card program leaves: four digits, compared as text.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors PENZCErrorTable[] = {
    {"0000", "0000", 0},      {"0001", "0003", -10000}, {"0010", "0010", -10003},
    {"0011", "0102", -10000}, {"0110", "0130", -10008}, {"0150", "9999", -10000},
};
