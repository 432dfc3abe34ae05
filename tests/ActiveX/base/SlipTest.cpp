#include "ActiveX/base/untSlip.h"
#include "tests/support/Results.h"
#include "tests/support/Sandbox.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kHeader = "         H          ";
const std::string kFooter = "         F          ";

Lines Printed(const std::function<void(TSlip&)>& print) {
    TSlip slip;
    slip.Header = "H";
    slip.Footer = "F";
    print(slip);
    return {slip.begin(), slip.end()};
}

}  // namespace

TEST(Slip, LineBreaksAndWidth) {
    EXPECT_EQ(Printed([](TSlip& slip) { slip.AddText("a\n\rb\nc|123456789012345678901\r\n", "|"); }),
              (Lines{"a", "b\nc", "12345678901234567890", ""}));
    EXPECT_EQ(Printed([](TSlip& slip) { slip.AddCentered("A\r\n\r\nBC", '.'); }),
              (Lines{".........A..........", "....................", ".........BC........."}));
    EXPECT_EQ(Printed([](TSlip& slip) { slip.AddWrapped("Сохраняйте чек до конца, пожалуйста\nОК\r\n"); }),
              (Lines{"Сохраняйте чек до", "конца, пожалуйста", "ОК"}));
    EXPECT_EQ(Printed([](TSlip& slip) { slip.AddWrappedCentered("Сохраняйте чек до конца"); }),
              (Lines{" Сохраняйте чек до  ", "       конца        "}));
}

TEST(Slip, Columns) {
    EXPECT_EQ(
        Printed([](TSlip& slip) { slip.AddTableText("a : 1 :x\nleft only\nvery long left:and a right", '.', ":"); }),
        (Lines{"a .................1", "left only...........", "very long left......", ".........and a right"}));
    EXPECT_EQ(Printed([](TSlip& slip) {
                  slip.AddSplitAt("a=b=c", "=");
                  slip.AddSplitAt("none", "=");
              }),
              (Lines{"a                b=c", "                none"}));
}

TEST(Slip, Cuts) {
    const auto cut = [](const char* text, const char* separator, bool withTexts) {
        return Printed([&](TSlip& slip) { slip.AddTextWithCuts(text, separator, withTexts); });
    };
    EXPECT_EQ(cut("a~b", "~", true), (Lines{kHeader, "a", kFooter, "\f", kHeader, "b", kFooter}));
    EXPECT_EQ(cut("a~ \r\n", "~", true), (Lines{kHeader, "a", kFooter, "\f", kHeader, kFooter}));
    EXPECT_EQ(cut("a~b", "~", false), (Lines{"a", "\f", "b"}));
    EXPECT_EQ(cut("a~b", "", false), (Lines{"a~b"}));
    EXPECT_EQ(cut(" \r\n", "~", true), Lines{});
}

TEST(Slip, IndexAndWidthAreChecked) {
    TSlip slip;
    EXPECT_EQ(CodeOf([&] { slip.SetTextIndex(0); }), -1017);
    EXPECT_EQ(CodeOf([&] { slip.SetCharLineLength(19); }), -1016);
    slip.AddText("a\rb");
    slip.SetTextIndex(1);
    EXPECT_EQ(CodeOf([&] { slip.SetTextIndex(2); }), -1017);
    EXPECT_EQ(slip.Get_Text(), "b");
    slip.Clear();
    EXPECT_EQ(slip.Get_Text(), "");
    EXPECT_EQ(slip.TextIndex(), 0);
}
