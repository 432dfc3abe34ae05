// Citynet's answer codes: only "000" approves.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors CityNetErrorTable[] = {
    {"000", "000", 0, "Успешная транзакция", "", true},
};
