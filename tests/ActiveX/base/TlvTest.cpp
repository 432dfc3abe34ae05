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

}  // namespace
