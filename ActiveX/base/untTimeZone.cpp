#include "ActiveX/base/untTimeZone.h"

#include "ActiveX/base/untMessageFields.h"

int ZoneBias(DWORD state, const TIME_ZONE_INFORMATION& zone) {
    switch (state) {
        case TIME_ZONE_ID_UNKNOWN: return zone.Bias;  // A zone without daylight saving.
        case TIME_ZONE_ID_STANDARD: return zone.Bias + zone.StandardBias;
        case TIME_ZONE_ID_DAYLIGHT: return zone.Bias + zone.DaylightBias;
        default: return 0;
    }
}

std::string GetIsoDateTime(const TDateTime& moment) {
    TIME_ZONE_INFORMATION zone{};
    const DWORD state = GetTimeZoneInformation(&zone);
    return FormatIsoDateTime(moment, ZoneBias(state, zone));
}
