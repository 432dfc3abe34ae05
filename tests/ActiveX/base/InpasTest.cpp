#include "ActiveX/base/untInpasUtils.h"
#include "tests/support/Sandbox.h"

namespace {

std::string Listed(std::string_view text) {
    std::string lines;
    for (const std::string& line : InpasListFields(text)) lines += line + '|';
    return lines;
}

}  // namespace

TEST(Inpas, ListsEachRecordByItsLabelOrName) {
    const std::pair<const char*, const char*> cases[] = {
        {"A^B^C~D^^E", "B^C|D^E|"}, {"A^B", ""},          {"A^B^", "B^|"},
        {"A^B^C^D", "B^C^D|"},      {"A^B^C~", "B^C|"},   {"", ""},
        {"no fields~x", ""},        {"~~A^^1~~", "A^1|"}, {"^^", "^|"},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(Listed(text), lines) << text;
}

TEST(Inpas, FindsTheFirstValueByItsName) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"A^B^C~D^^E", "d", "E"}, {"0xDF^x^1~0xdf^y^2", "0XDF", "1"},
        {"A^B~A^^2", "A", "2"},   {"A^B^C^D", "a", "C^D"},
        {"я^^1~Я^^2", "Я", "2"},  {"A^B^C", "B", ""},
    };
    for (const auto& [text, name, value] : cases) EXPECT_EQ(InpasFieldValue(text, name), value) << text << ' ' << name;

    EXPECT_THAT(InpasSplitRecord("0xDF^^B^C"), testing::Optional(testing::FieldsAre("0xDF", "", "B^C")));
    EXPECT_EQ(InpasSplitRecord("A^B"), std::nullopt);
}
