#include "ActiveX/base/untMessageFields.h"
#include "ActiveX/base/untTimeZone.h"
#include "tests/support/Sandbox.h"

TEST(MessageFields, AmountsWithAPoint) {
    const std::tuple<double, int, int, std::string> cases[] = {
        {12.5, 2, 0, "12.5"},  {1200, 2, 0, "1200"},   {0.125, 2, 0, "0.13"},    {1.005, 2, 0, "1.01"},
        {-0.001, 2, 0, "0"},   {-3.1, 2, 0, "-3.1"},   {-0.125, 2, 0, "-0.13"},  {9999999999.99, 2, 0, "9999999999.99"},
        {100, 2, 1, "100.0"},  {100.5, 2, 1, "100.5"}, {100.25, 2, 1, "100.25"}, {99.999, 2, 1, "100.0"},
        {-0.001, 2, 1, "0.0"}, {1.5, 3, 2, "1.50"},
    };
    for (const auto& [value, decimals, minDecimals, text] : cases) {
        EXPECT_EQ(FormatFloatDot(value, decimals, minDecimals), text) << value << ' ' << minDecimals;
    }
}

TEST(MessageFields, LocalTimeCarriesItsOffset) {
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
    EXPECT_THAT(GetIsoDateTime({2013, 5, 14, 9, 22, 3}), testing::MatchesRegex(R"(2013-05-14T09:22:03.\d\d:\d\d)"));
}

TEST(MessageFields, AnAnswerFieldIsAWholeLine) {
    const std::string answer = "ERROR=0\r\nresult=7\r\nRESULT=8\r\nMSG=a\nRESULT=1 ERRMSG=2\r\nEMPTY=\r\nLAST=1";
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"ERROR", "0"}, {"Result", "7"}, {"MSG", "a\nRESULT=1 ERRMSG=2"}, {"EMPTY", ""}, {"ERRMSG", {}}, {"LAST", {}},
        {"ERR", {}},    {"", {}},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(GetAnswerField(answer, name), value) << name;
}

TEST(MessageFields, TransactionNumberIsTheDosTimeOverTheCounter) {
    const std::pair<TDateTime, std::uint32_t> moments[] = {
        {{2012, 2, 3, 9, 5, 7}, 42},
        {{1980, 1, 1, 0, 0, 1}, 0},
        {{2107, 12, 31, 23, 59, 59}, 2147483647},
    };
    const std::int64_t numbers[] = {0x404348A30000002A, 0x0021000000000000,
                                    static_cast<std::int64_t>(0xFF9FBF7D7FFFFFFFull)};
    for (size_t i = 0; i < std::size(moments); ++i) {
        EXPECT_EQ(DosTimeTransactionNumber(moments[i].first, moments[i].second), numbers[i]) << i;
    }
    EXPECT_THROW(DosTimeTransactionNumber({1979, 12, 31, 23, 59, 59}, 1), std::range_error);
    EXPECT_THROW(DosTimeTransactionNumber({2108, 1, 1}, 1), std::range_error);
}
