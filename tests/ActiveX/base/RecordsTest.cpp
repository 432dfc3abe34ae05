#include <functional>

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/base/untFileHelpers.h"
#include "common/rtl/Exceptions.h"
#include "tests/support/Results.h"
#include "tests/support/Sandbox.h"

using namespace std::string_literals;
using testing::FieldsAre;

TEST(Records, Writing) {
    TExchFile record;
    record.WriteStr("ab", 5);
    record.WriteStr("cut", 2);
    record.WriteInt(42, 4, '0');
    record.WriteInt(-7, 3, ' ');
    record.WriteExpDate("01.12.2025");
    record.WriteDate("05.03.2007");
    record.WriteTime("9:04:02");
    record.WriteBCD("12345", 4);
    EXPECT_THROW(record.WriteInt(1000, 3, '0'), std::range_error);
    EXPECT_EQ(record.Done(), "ab   cu0042 -72512050307090402\x00\x01\x23\x45"s);
}

TEST(Records, CheckCharacter) {
    const std::pair<std::string, char> cases[] = {{"", '0'}, {"A", '1'}, {"        ", '7'}, {"\xFF\x80", '>'}};
    for (const auto& [bytes, check] : cases) {
        TExchFile record;
        record.WriteBuf(bytes);
        record.WriteCheckChar();
        EXPECT_EQ(record.Done(), bytes + check);
    }
}

TEST(Records, ReadingStaysInsideTheRecord) {
    TExchFileReader record(" a  0042 311299991231235958320199x");
    EXPECT_EQ(record.ReadStr(4), " a");
    EXPECT_EQ(record.ReadInt(5), 42);
    EXPECT_EQ(record.ReadDateDMY(), "31.12.2099");
    EXPECT_EQ(record.ReadDateYMD(), "31.12.2099");
    EXPECT_EQ(record.ReadTime(), "23:59:58");
    EXPECT_THROW(record.ReadDateDMY(), EConvertError);
    EXPECT_EQ(record.ReadStr(9), "x");
    EXPECT_EQ(record.ReadStr(9), "");
    EXPECT_THROW(record.ReadInt64(3), EConvertError);

    TExchFileReader delimited("12;ab\r\ncd");
    EXPECT_EQ(delimited.ReadDelimitedInt(";"), 12);
    EXPECT_EQ(delimited.ReadDelimited(";"), "ab");
    EXPECT_EQ(delimited.ReadDelimited(";"), "");
    EXPECT_EQ(delimited.Position(), 6u);

    std::string shortRecord = "abcd";
    TRecordField{3, 5}.Write(shortRecord, "XYZ");
    TRecordField{9, 5}.Write(shortRecord, "XYZ");
    EXPECT_EQ(shortRecord, "abXY");
}

TEST(Records, BinaryFields) {
    EXPECT_EQ(CharArrayToStr(std::span("ab\0c", 4)), "ab");
    EXPECT_EQ(CharArrayToStr(std::span("abcd", 3)), "abc");
    EXPECT_EQ(ParseRightAlignedInt("  -7"), -7);
    EXPECT_EQ(ParseRightAlignedInt("1 23"), 23);
    EXPECT_EQ(HexPairsToInt("1aZ2F"), 0x021A);
    EXPECT_EQ(IntToBytes(0x010203, 2), "\3\2");
    EXPECT_EQ(LowestSetBit(12), 4u);
}

TEST(FieldValues, AmountsAndDates) {
    EXPECT_EQ(ToKopecks(19.99), 1999);
    EXPECT_EQ(ToKopecks(kMaxSum), 999999999999);
    EXPECT_EQ(ToKopecks(0.125), 12);
    EXPECT_EQ(MomentFromDigits("yyyy-mm-dd hhnn", "2024-02-29 2359"), (TDateTime{2024, 2, 29, 23, 59}));
    for (const char* digits : {"290223", "0101", "01-1-1", "      "}) {
        EXPECT_EQ(MomentFromDigits("ddmmyy", digits), std::nullopt) << digits;
    }
    EXPECT_EQ(FormatExpDate({2025, 12, 1}), "12/25");
}

TEST(FieldValues, KopecksWithinTheOutsideFieldsLimits) {
    const struct {
        double Sum;
        std::function<std::int64_t(double)> Convert;
        int Result;
    } cases[] = {
        {21474836.47, ToKopecksIn<std::int32_t>, 0},
        {21474836.48, ToKopecksIn<std::int32_t>, -1019},
        {-21474836.48, ToKopecksIn<std::int32_t>, 0},
        {-0.01, ToKopecksIn<std::uint32_t>, -1019},
        {42949672.95, ToKopecksIn<std::uint32_t>, 0},
        {0.09, [](double sum) { return ToKopecksWithin(sum, 10, 100); }, -1019},
        {0.1, [](double sum) { return ToKopecksWithin(sum, 10, 100); }, 0},
    };
    for (const auto& row : cases) {
        std::int64_t kopecks = 0;
        EXPECT_EQ(CodeOf([&] { kopecks = row.Convert(row.Sum); }), row.Result) << row.Sum;
        EXPECT_EQ(kopecks, row.Result == 0 ? ToKopecks(row.Sum) : 0) << row.Sum;
    }
}

TEST(FieldValues, Tracks) {
    constexpr char kFormat[] = "%^^?;?+?";
    EXPECT_EQ(ExtractTrack2("%B1^N^2?;4276=2708?", kFormat), "4276=2708");
    EXPECT_EQ(ExtractTrack2("?;4276", kFormat), "");
    EXPECT_EQ(ExtractTrack2("", kFormat), "");
    EXPECT_EQ(CodeOf([&] { ExtractTrack2(";4276=2708", kFormat); }), -1007);

    EXPECT_THAT(SplitTrack2("4276=2708101"), FieldsAre("4276", "01.08.2027"));
    for (const char* track : {"=2708101", "4276=270", "42762708"}) {
        EXPECT_THAT(SplitTrack2(track), FieldsAre("", "01.01.2000")) << track;
    }
    EXPECT_THROW(SplitTrack2("4276=2713"), EConvertError);
}

TEST(FileHelpers, Urls) {
    EXPECT_THAT(ParseUrl("https://gateway.invalid/a/b?c=1"), FieldsAre("gateway.invalid", "/a/b?c=1", 443, true));
    EXPECT_THAT(ParseUrl("http://127.0.0.1:81/"), FieldsAre("127.0.0.1", "/", 81, false));
    EXPECT_THAT([] { ParseUrl("nonsense"); }, Raises<EOSError>(testing::StartsWith("Ошибка в URL \"nonsense\":")));
}
