/*
 * Pins down the exact results of the runtime helpers for text, numbers, dates, string lists, the
 * registry, paths and ini files. The tests share no variables; those that write files do so under
 * TestFolder(), and the registry test opens its own key before writing. Bad input has two
 * outcomes, and callers depend on which: TryStrToInt, TryStrToBool and the ini ReadString answer
 * with an empty optional, while Format, StrToFloat, StrToDate and StrToTime throw EConvertError.
 */
#include <cmath>

#include "common/KmxFileUtils.h"
#include "common/rtl/Com.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/IniFile.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Registry.h"
#include "common/rtl/StringList.h"
#include "common/rtl/Text.h"
#include "tests/support/Sandbox.h"

using testing::ElementsAre;

TEST(Format, Fields) {
    // For an integer the precision is a minimum count of digits without the sign, so -7 becomes
    // -007 and 12345 is not cut to two.
    EXPECT_EQ(Format("%.3d %.3d %.2d|%5d|%-5d|", 7, -7, 12345, 42, 42), "007 -007 12345|   42|42   |");
    // An int argument keeps its 32 bits, so -1 gives eight F digits rather than sixteen.
    EXPECT_EQ(Format("%x %.8x %u", 255, -1, -1), "FF FFFFFFFF 4294967295");
    // INT64_MIN has no positive counterpart in 64 bits, so negating it before writing the digits
    // would overflow.
    EXPECT_EQ(Format("%d", INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(Format("%s%% %.2s", std::string("5"), "abc"), "5% ab");
    // The same value gets a decimal comma from Format and a point from FormatWithDot.
    EXPECT_EQ(Format("%.2f %g", 1234.5, 0.1), "1234,50 0,1");
    EXPECT_EQ(FormatWithDot("%.2f", 1234.5), "1234.50");
    EXPECT_THROW(Format("%d", 1.5), EConvertError);
    EXPECT_THROW(Format("%s %s", "one"), EConvertError);
}

TEST(Numbers, FixedTextRoundsExactTiesAwayFromZero) {
    // Only ties that binary can hold exactly go away from zero: 0.125 gives 0.13, but 2.675 is
    // stored slightly lower and gives 2.67. A result of zero loses its minus sign.
    const std::pair<double, const char*> cases[] = {
        {0.125, "0.13"}, {-0.125, "-0.13"}, {2.675, "2.67"}, {9.999, "10.00"},
        {0, "0.00"},     {-0.001, "0.00"},  {-0.0, "0.00"},  {9999999999.99, "9999999999.99"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FloatToFixed(value, 2, '.'), text);
    EXPECT_EQ(FloatToFixed(2.5, 0), "3");
}

TEST(Numbers, GeneralTextHasFifteenDigits) {
    // Fifteen digits hide binary noise, so 0.30000000000000004 reads 0.3. 1.5e15 would need
    // sixteen digits before the point and switches to an exponent.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},           {1000, "1000"},        {-12.5, "-12.5"},
        {0.1 + 0.2, "0.3"}, {19.99 * 100, "1999"}, {0.001, "0.001"},
        {1.5e15, "1.5E15"}, {2.5e-7, "2.5E-7"},    {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStr(value, '.'), text);
}

TEST(Numbers, RoundTakesHalvesToEven) {
    // A half goes to the even neighbour, so 1.5 and 2.5 both give 2, where FloatToFixed turns 2.5
    // into 3.
    const std::pair<double, std::int64_t> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-3.5, -4}, {2.51, 3}, {999999999998.9999, 999999999999}};
    for (const auto& [value, rounded] : cases) EXPECT_EQ(Round(value), rounded) << value;
    EXPECT_THROW(Round(NAN), std::range_error);
}

TEST(Numbers, Parsing) {
    // Hex input may fill all 32 bits, so $FFFFFFFF wraps to -1, while the decimal 2147483648 is
    // refused below.
    const std::pair<const char*, int> integers[] = {{"  12", 12}, {"+7", 7},      {"-2147483648", INT32_MIN},
                                                    {"$ff", 255}, {"-0x10", -16}, {"$FFFFFFFF", -1}};
    for (const auto& [text, value] : integers) EXPECT_EQ(TryStrToInt(text), value) << text;
    // A trailing blank is refused although leading ones are skipped, and $100000000 needs a 33rd
    // bit.
    for (const char* text : {"", " ", "-", "$", "1 ", "1x", "+-1", "2147483648", "$100000000"}) {
        EXPECT_EQ(TryStrToInt(text), std::nullopt) << text;
    }
    EXPECT_EQ(StrToInt64("2147483648"), 2147483648);

    EXPECT_EQ(StrToFloat(" -12,5 "), -12.5);
    EXPECT_EQ(StrToFloat("1.5E3", '.'), 1500);
    // The comma is the default separator, so 12.5 fails unless a point is passed. 1E999 exceeds a
    // double and must not become infinity.
    for (const char* text : {"", "12.5", "1,2,3", "nan", "inf", "--1", "1E999"}) {
        EXPECT_THROW(StrToFloat(text), EConvertError) << text;
    }
    EXPECT_EQ(TryStrToBool("-1"), true);
    EXPECT_EQ(TryStrToBool("fALSE"), false);
    EXPECT_EQ(TryStrToBool("yes"), std::nullopt);
}

TEST(DateTime, WritesAndReadsAsTheLocaleDoes) {
    const TDateTime moment{2007, 3, 5, 9, 4, 2, 30};
    // The quoted part is copied as it stands, so its d is not replaced by the day; nn is minutes
    // because mm is the month.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz yy/m\"/d\"", moment), "05.03.2007 09:04:02.030 07.3/d");
    EXPECT_EQ(DateToStr(moment), "05.03.2007");
    // The text carries no milliseconds, so the 30 in moment are lost on the way back.
    EXPECT_EQ(StrToTime(TimeToStr(moment)), EncodeTime(9, 4, 2));
    EXPECT_EQ(StrToDate("1.12.27"), EncodeDate(2027, 12, 1));
    EXPECT_EQ(StrToDate("29.02.2000"), EncodeDate(2000, 2, 29));
    EXPECT_EQ(StrToTime("12:30 am"), EncodeTime(0, 30, 0));
    // Month 257 would pass as January if it were cut to one byte before the range check.
    for (const char* text : {"", "31.02.2020", "1.257.2020", "01/01/2020", "1.1.2020.1", "1.1.x"}) {
        EXPECT_THROW(StrToDate(text), EConvertError) << text;
    }
    for (const char* text : {"", "24:00:00", "1:60", "1:2:3:4", "13:00 PM"}) {
        EXPECT_THROW(StrToTime(text), EConvertError) << text;
    }
}

TEST(Text, CaseAndCodePages) {
    EXPECT_EQ(Trim("\t\1 Сумма \r\n"), "Сумма");
    EXPECT_TRUE(SameText("сумма ёж", "СУММА ЁЖ"));
    EXPECT_EQ(AnsiToWide("Сумма"), L"Сумма");
    // The explicit length 3 keeps the zero byte inside the string; a conversion that stopped there
    // would lose the last letter.
    EXPECT_EQ(AnsiToOemStr(std::string("А\0я", 3)), std::string("\x80\0\xEF", 3));
    EXPECT_EQ(TVariant(std::string("Я\0!", 3)).AsString(), std::string("Я\0!", 3));
    EXPECT_THROW(TVariant("сто").AsInteger(), EOleSysError);
}

TEST(StringList, LinesAndValues) {
    // CR LF, a lone CR and a lone LF each end a line. Two LFs make an empty line, but the final CR
    // LF adds none.
    TStringList list("a=1\r\nB=x=y\rb=2\n\nempty=\r\n");
    EXPECT_THAT(list, ElementsAre("a=1", "B=x=y", "b=2", "", "empty="));
    // Names ignore case and end at the first equals sign, and the first match wins: b finds B=x=y,
    // not the later b=2.
    EXPECT_EQ(list.Value("b"), "x=y");
    EXPECT_EQ(list.Value("empty"), "");
    EXPECT_EQ(list.Value("B=x"), std::nullopt);
    // An empty value keeps the line and does not delete it; the name is rewritten as given, so a=1
    // becomes A=.
    list.SetValue("A", "");
    list.SetValue("new", "3");
    EXPECT_EQ(list.Text(), "A=\r\nB=x=y\r\nb=2\r\n\r\nempty=\r\nnew=3\r\n");
}

TEST(Registry, TypesAreStrictAndDeletingTakesSubkeys) {
    TRegistry key;
    ASSERT_TRUE(key.OpenKey("\\Software\\A\\B", true));
    const std::string longText(1000, '\xFF');
    key.WriteString("Text", longText);
    key.WriteInteger("Number", -5);
    key.WriteFloat("Float", 2.5);
    EXPECT_EQ(key.ReadString("Text"), longText);
    EXPECT_EQ(key.ReadInteger("Number"), -5);
    EXPECT_EQ(key.ReadFloat("Float"), 2.5);
    // Missing text reads as empty, but a missing integer throws, since no number could stand for
    // its absence.
    EXPECT_EQ(key.ReadString("Missing"), "");
    EXPECT_THROW(key.ReadString("Number"), ERegistryException);
    EXPECT_THROW(key.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(key.ReadInteger("Missing"), ERegistryException);

    // The root must be refused, or one call would take everything below it. A goes together with
    // its subkey B, which key still has open.
    EXPECT_FALSE(key.DeleteKey("\\"));
    EXPECT_TRUE(key.DeleteKey("\\Software\\A"));
    EXPECT_FALSE(key.KeyExists("\\Software\\A"));
}

TEST(Paths, NamesAndFolders) {
    // Only a dot after the last backslash starts an extension, so the one in the folder a.b is
    // left alone.
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\drv", ".log"), "C:\\a.b\\drv.log");
    EXPECT_EQ(ChangeFileExt("C:\\a\\x.y.dll", ".log"), "C:\\a\\x.y.log");
    EXPECT_TRUE(ForceDirectories(TestFolder() + "a\\b\\"));
    EXPECT_TRUE(DirectoryExists(TestFolder() + "a\\b"));
    EXPECT_FALSE(FileExists(TestFolder() + "a\\b"));
    EXPECT_FALSE(ForceDirectories("Y:\\no\\drive"));
}

TEST(IniFile, TellsAMissingNameFromAnEmptyOne) {
    const std::string longValue(700, 'x');
    const std::string path = TestFolder() + "receipt.ini";
    WriteStrToFile(path, "[4711]\r\nOperator=ООО \"Ромашка\"\r\nAccount=\r\n summacomm = 150 \r\nLong=" + longValue +
                             "\r\n[CONTEINER_31]\r\nAVAILABLE_BALANCE=12345\r\nBAD=12a\r\n");
    const TIniFile file(path);
    // An empty optional means the name is absent, an empty string that it has no value.
    // AVAILABLE_BALANCE exists only under another heading, so a search of 4711 must stop at the
    // next one.
    const std::tuple<const char*, const char*, std::optional<std::string>> cases[] = {
        {"4711", "Operator", "ООО \"Ромашка\""},
        {"4711", "Account", ""},
        {"4711", "SummaComm", "150"},
        {"4711", "Long", longValue},
        {"4711", "SummaPay", std::nullopt},
        {"4711", "AVAILABLE_BALANCE", std::nullopt},
        {"4712", "Operator", std::nullopt},
    };
    for (const auto& [section, name, value] : cases) EXPECT_EQ(file.ReadString(section, name), value) << name;

    EXPECT_EQ(file.ReadInteger("CONTEINER_31", "AVAILABLE_BALANCE", 0), 12345);
    // Text that is no whole number, such as 12a, gives the caller's default just as a missing name
    // does.
    EXPECT_EQ(file.ReadInteger("CONTEINER_31", "BAD", -1), -1);
    EXPECT_EQ(file.ReadInteger("CONTEINER_31", "MISSING", 7), 7);
    EXPECT_EQ(TIniFile(TestFolder() + "missing.ini").ReadString("4711", "Operator"), std::nullopt);
}
