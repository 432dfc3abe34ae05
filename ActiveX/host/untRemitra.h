// The driver object, which every host talks to.
#pragma once

#include "ActiveX/host/ComFactory.h"

extern const TComClass kRemitraClass;

inline constexpr CLSID kPropertyPageID = {0xF2804C5A, 0x7274, 0x4EDB, {0x94, 0x1D, 0x7F, 0x3C, 0x86, 0x8F, 0xAB, 0xEB}};
