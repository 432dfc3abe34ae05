#include <cmath>

#include "common/KmxBase64.h"
#include "common/KmxHex.h"
#include "common/KmxNumUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Locale.h"
#include "common/rtl/Text.h"
#include "tests/support/Sandbox.h"

using testing::ElementsAre;
using Lines = std::vector<std::string>;

namespace {

Lines Collect(auto next) {
    Lines lines;
    size_t position = 0;
    while (const auto line = next(position)) lines.push_back(*line);
    return lines;
}

}  // namespace

TEST(StrUtils, SearchingAndReplacing) {
    EXPECT_EQ(StrBetween("a[b]c[d]", "[", "]"), "b");
    EXPECT_EQ(StrBetween("a[b]c", "[", "}"), "");
    EXPECT_EQ(StrBetween("a[b]c", "[", ""), "b]c");
    EXPECT_EQ(StrBetweenLast("a[b]c[d]e[", "[", "]"), "d");
    EXPECT_EQ(LastCharPos("a.b.c", '.'), 4);
    EXPECT_EQ(LastCharPos("abc", '.'), 0);
    EXPECT_EQ(CountCharsInSet("a1b22", "12"), 3);
    EXPECT_EQ(StringReplaceAll("a.b.log", ".", "_old."), "a_old.b_old.log");
    EXPECT_EQ(ReplaceCharsInSetCopy("a\r\nb", "\r\n", ' '), "a  b");
    EXPECT_EQ(MaskCardNumber("1234"), "1234");
    EXPECT_EQ(MaskCardNumber("12345"), "*2345");
}

TEST(StrUtils, Padding) {
    EXPECT_EQ(PadLeft("12345", '0', 3), "123");
    EXPECT_EQ(PadLeft("7", '0', 3), "007");
    EXPECT_EQ(PadRight("7", '.', -1), "");
    EXPECT_EQ(PadCenter("ab", '.', 5), ".ab..");
    EXPECT_EQ(PadCenter("abcdefgh", '.', 5), "abcde");
    EXPECT_EQ(ZeroPadLeft("12345", 3), "12345");
    EXPECT_EQ(StripLeadingZeros("000"), "0");
    EXPECT_EQ(IntToStrZeroPad(123, 2), "23");
    EXPECT_EQ(IntToStrZeroPad(0, 0), "0");
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("C:\\a"), "C:\\a\\");
}

TEST(StrUtils, TwoColumns) {
    const struct {
        const char *Left, *Right, *OneLine, *Wrapped;
    } cases[] = {
        {"ab", "12", "ab....12", "ab....12"},
        {"abcde", "12", "abcde.12", "abcde.12"},
        {"abcdef", "12", "abcde.12", "abcdef..\r\n......12"},
        {"ab", "123456789", "ab.12345", "ab......\r\n12345678"},
        {"abcdefghi", "123456789", "abc.1234", "abcdefgh\r\n12345678"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(JustifyTwoColumns(row.Left, row.Right, '.', 8), row.OneLine);
        EXPECT_EQ(JustifyTwoColumnsWrap(row.Left, row.Right, '.', 8), row.Wrapped);
    }
}

TEST(StrUtils, Tokens) {
    const auto tokens = [](const char* text) {
        return Collect([&](size_t& at) { return NextToken(text, ";", true, at); });
    };
    EXPECT_THAT(tokens("a;"), ElementsAre("a", ""));
    EXPECT_THAT(tokens("a"), ElementsAre("a"));
    EXPECT_THAT(tokens(""), ElementsAre());
    EXPECT_THAT(SplitByChars("a,;b,", ",;"), ElementsAre("a", "", "b"));

    constexpr std::string_view kBreaks[] = {"\r\n", "\r"};
    const auto pieces = [&](const char* text) {
        return Collect([&](size_t& at) { return NextTokenMulti(text, kBreaks, at); });
    };
    EXPECT_THAT(pieces("a\r\nb\nc\r"), ElementsAre("a", "b\nc", ""));
    EXPECT_THAT(pieces(""), ElementsAre(""));
}

TEST(StrUtils, WordWrap) {
    constexpr std::string_view kBreaks[] = {" ", "-"};
    const std::pair<const char*, Lines> cases[] = {
        {"one two three", {"one two", "three"}},
        {"exactly8   next", {"exactly8", "next"}},
        {"long-winded", {"long-", "winded"}},
        {"ab cdefghijklmnop", {"ab cdefg", "hijklmno", "p"}},
        {"ends   ", {"ends"}},
        {"", {}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Collect([&](size_t& at) { return NextWrappedLine(row.first, 8, kBreaks, at); }), row.second);
    }
}

TEST(StrUtils, Characters) {
    EXPECT_EQ(CharCodesText("\2 я\x7F"), "#2 (STX) #32 (Пробел) #255 (я) #127 (DEL) ");
    const std::string russian = "АЯапряЁё№";
    EXPECT_EQ(TranslatedCopy(AnsiToOemStr(russian), DosToWinTable), russian);
    EXPECT_EQ(OemToAnsiCopy(AnsiToOemStr(russian)), russian);
}

TEST(Hex, Conversions) {
    EXPECT_EQ(HexToInt("1aB", 1, 8), 0x1ABu);
    EXPECT_THROW(HexToInt("1G", 1, 8), EAbort);
    EXPECT_THROW(HexToInt("123", 1, 2), EAbort);
    EXPECT_EQ(BytesToHexDump(HexToBufferRight("12345", 4)), "00 01 23 45 ");
    EXPECT_THROW(HexToBufferRight("123", 1), std::range_error);
    EXPECT_EQ(HexToBinStr("41FF4"), "A\xFF");
    EXPECT_EQ(BytesToLetterHex({"\0\x0A\xFF", 3}), "AAAKPP");
    EXPECT_EQ(LetterHexToBytes("AKPP"), "\x0A\xFF");
}

TEST(Base64, BothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo\xFF\xFE", "Zm9v//4="}};
    for (const auto& [data, text] : cases) {
        EXPECT_EQ(Base64Encode(data), text);
        EXPECT_EQ(Base64Decode(text), data);
    }
    EXPECT_EQ(Base64Decode("Zg=!"), std::nullopt);
}

TEST(NumUtils, AmountsAsTyped) {
    EXPECT_EQ(StrToFloatAnySep("12.50"), 12.5);
    EXPECT_THROW(StrToFloatAnySep("1 200,50"), EConvertError);
    EXPECT_EQ(ParseAmount("-12=500", 2, false, 0), -12.5);
    EXPECT_EQ(ParseAmount("", 2, true, 7), 7);
    EXPECT_THAT([] { ParseAmount("12.501", 2, true, 0); }, Raises("Некорректное число"));
    EXPECT_THAT([] { ParseAmount("-5", 2, true, 0); }, Raises("Число отрицательное"));
}

TEST(NumUtils, BlanksAroundAnAmountAreDropped) {
    const std::pair<const char*, double> cases[] = {
        {" 100", 100}, {"100 ", 100}, {"\t12,50 ", 12.5}, {" -7.5", -7.5}, {"  0.10  ", 0.1}};
    for (const auto& [text, amount] : cases) {
        EXPECT_EQ(StrToFloatAnySep(text), amount) << text;
        EXPECT_EQ(ParseAmount(text, 2, false, 0), amount) << text;
    }
    EXPECT_THAT([] { ParseAmount(" -5", 2, true, 0); }, Raises("Число отрицательное"));
    EXPECT_THAT([] { ParseAmount(" 12.501 ", 2, true, 0); }, Raises("Некорректное число"));
}

TEST(NumUtils, ABlankInsideAnAmountIsMalformed) {
    for (const char* text : {"1 000", "12 ,50", "- 5", "1\t000"}) {
        EXPECT_THROW(StrToFloatAnySep(text), EConvertError) << text;
        EXPECT_THROW(ParseAmount(text, 2, false, 0), EConvertError) << text;
    }
}

TEST(NumUtils, AmountsAsShown) {
    EXPECT_EQ(FloatToStrSep(',', 2, 7, 1234.5), "1234,50");
    EXPECT_THAT([] { FloatToStrSep(',', 2, 7, 12345.5); }, Raises("Число вне допустимого диапазона"));
    EXPECT_EQ(FloatToStrFlags(0, 2, 12.5), "12.50");
    EXPECT_EQ(FloatToStrFlags(kFloatTrimZeros | kFloatLocaleSeparator, 2, 12.5), "12,5");
    EXPECT_EQ(FloatToStrFlags(kFloatTrimZeros, 2, 100), "100");
    const std::string gap(1, UserLocale().ThousandSeparator);
    EXPECT_EQ(FloatToStrFlags(kFloatThousands, 1, -123456789), "-123" + gap + "456" + gap + "789.0");
}

TEST(NumUtils, RoundByStep) {
    using enum TRoundMode;
    const struct {
        TRoundMode Mode;
        double Value, Step, Rounded;
    } cases[] = {{HalfUp, 2.5, 1, 3}, {HalfUp, -2.5, 1, -3}, {HalfDown, 2.5, 1, 2},      {Up, 2.000001, 1, 2},
                 {Up, 2.001, 1, 3},   {Down, 2.9, 1, 2},     {HalfUp, 2.525, 0.01, 2.53}};
    for (const auto& row : cases)
        EXPECT_DOUBLE_EQ(RoundByStep(row.Mode, row.Value, row.Step), row.Rounded) << row.Value;
}

TEST(NumUtils, EveryAmountWithTwoDecimalsPassesAndNoOther) {
    constexpr double kMost = 9999999999.99;
    for (const std::int64_t first : {0LL, 123456700LL, 500000000000LL, 999999998000LL}) {
        for (std::int64_t kopecks = first; kopecks < first + 2000; ++kopecks) {
            ASSERT_TRUE(CheckDecimalValue(2, kopecks / 100.0, 0, kMost)) << kopecks;
            ASSERT_TRUE(CheckDecimalValue(2, -kopecks / 100.0, -kMost, kMost)) << kopecks;
            ASSERT_FALSE(CheckDecimalValue(2, (kopecks * 10 + 1) / 1000.0, 0, kMost)) << kopecks;
        }
    }
    for (const double value : {-0.01, 1e10, double(NAN), double(INFINITY)}) {
        EXPECT_FALSE(CheckDecimalValue(2, value, 0, kMost)) << value;
    }
}

TEST(NumUtils, Ordinals) {
    unsigned stored = 0x11223344;
    SetOrdValue(-1, 2, &stored);
    EXPECT_EQ(stored, 0x1122FFFFu);
    EXPECT_EQ(GetOrdValue(&stored, 1), 255);
    EXPECT_THAT([&] { GetOrdValue(&stored, 3); }, Raises("Invalid size of set"));
}
