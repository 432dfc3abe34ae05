#include "ActiveX/base/untTlv.h"
#include "tests/support/Sandbox.h"

namespace {

using namespace std::string_literals;

TEST(Tlv, CrcIsTheCataloguesWithItsBytesSwapped) {
    EXPECT_EQ(Crc16Msb("123456789"), 0xE8FE);
    EXPECT_EQ(Crc16Msb(""), 0);
}

TEST(Tlv, AValueIsFittedToItsLength) {
    TExchFile writer;
    AddTlvField(writer, 1, 4, "XY");
    AddTlvField(writer, 2, 1, "XY");
    AddTlvString(writer, 3, 4, "XY");
    AddTlvString(writer, 4, 1, "XY");
    EXPECT_THROW(AddTlvField(writer, 5, 65536, ""), std::range_error);
    EXPECT_EQ(writer.Done(), "\1\4\0XY  \2\1\0X\3\2\0XY\4\1\0X"s);
}

TEST(Tlv, TagsAndLengthsAreUnsigned) {
    const std::string value(0x190, 'x');
    TExchFile writer;
    AddTlvString(writer, 0xF0, 999, value);
    const std::string bytes = writer.Done();
    EXPECT_EQ(bytes, "\xF0\x90\x01" + value);
    EXPECT_THAT(ParseTlvFields(bytes), testing::Optional(testing::ElementsAre(testing::FieldsAre(0xF0, value))));
}

// The tag and length of a short field, which may announce more than follows.
std::string Head(std::uint8_t tag, size_t length) {
    return {static_cast<char>(tag), static_cast<char>(length)};
}

std::string Short(std::uint8_t tag, const std::string& value) {
    return Head(tag, value.size()) + value;
}

TEST(Tlv, ShortFieldsAreFoundByTheirTag) {
    const std::string inner = Short(0xD3, "RUB") + Short(0xD4, "1050");
    const std::string outer = Short(0x01, "ab") + Short(0xE5, inner);
    const std::string wide(0xFF, 'w');
    const std::tuple<std::string, std::uint8_t, std::string> cases[] = {
        {outer, 0xE5, inner},
        {inner, 0xD4, "1050"},
        {inner, 0xD3, "RUB"},
        {outer, 0xD4, ""},
        {Short(0xD4, "1") + Short(0xD4, "2"), 0xD4, "1"},
        {Short(0xE5, "x") + "\x07", 0xE5, "x"},
        {Short(0xE5, wide), 0xE5, wide},
        {Head(0xE5, 9) + "abc", 0xE5, ""},
        {Head(0x01, 9) + "ab" + Short(0xE5, "x"), 0xE5, ""},
        {"", 0xE5, ""},
    };
    for (const auto& [bytes, tag, value] : cases) EXPECT_EQ(FindTlvTag(bytes, tag), value) << int{tag};
}

}  // namespace
