// The response codes of Rosbank's program: three characters, compared as text. The bank's own texts come with them.
#pragma once

#include "ActiveX/base/untErrors.h"

inline constexpr TDispathErrors STBErrorTable[] = {
    {"000", "009", 0},      {"010", "999", -10000}, {"E01", "E05", -10022}, {"E06", "E06", -10001},
    {"E07", "E07", -10046}, {"E12", "E12", -10010}, {"E13", "E13", -10035}, {"E17", "E18", -10003},
    {"E19", "E19", -10039}, {"E23", "E23", -10032},
};
