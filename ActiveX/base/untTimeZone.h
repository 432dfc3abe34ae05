// This computer's offset from UTC, for the text messages of gateways and loyalty servers.
#pragma once

#include <windows.h>

#include <string>

#include "common/rtl/DateTime.h"

// The minutes that UTC is ahead of local time, from what GetTimeZoneInformation gave.
int ZoneBias(DWORD state, const TIME_ZONE_INFORMATION& zone);
// The moment with this computer's offset, as FormatIsoDateTime writes it.
std::string GetIsoDateTime(const TDateTime& moment = Now());
