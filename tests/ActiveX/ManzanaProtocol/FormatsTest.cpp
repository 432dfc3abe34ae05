#include <gtest/gtest.h>

#include "ActiveX/ManzanaProtocol/untManzanaDataXchg.h"

TEST(ManzanaFormats, Amounts) {
    const std::pair<double, std::string> cases[] = {
        {12.5, "12.5"}, {1200, "1200"}, {0.125, "0.13"},   {1.005, "1.01"},
        {-0.001, "0"},  {-3.1, "-3.1"}, {-0.125, "-0.13"}, {9999999999.99, "9999999999.99"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatFloatDot(value, 2), text);
}

TEST(ManzanaFormats, LocalTimeCarriesItsOffset) {
    const std::tuple<DWORD, int, std::string> cases[] = {
        {TIME_ZONE_ID_UNKNOWN, -180, "+03:00"},
        {TIME_ZONE_ID_STANDARD, 330, "-05:30"},
        {TIME_ZONE_ID_DAYLIGHT, -180, "+04:00"},
        {TIME_ZONE_ID_INVALID, -180, "+00:00"},
    };
    for (const auto& [state, bias, offset] : cases) {
        EXPECT_EQ(FormatIsoDateTime({2013, 5, 14, 9, 22, 3}, ZoneBias(state, {.Bias = bias, .DaylightBias = -60})),
                  "2013-05-14T09:22:03" + offset);
    }
}
