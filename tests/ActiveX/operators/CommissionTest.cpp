/*
 * Checks how an operator's settings divide the sum asked from the customer into a credited part
 * and a commission. Rule builds the settings from text, and CalcCommission then applies the
 * commission, checks the credited sum against the limits and, where the settings call for it, asks
 * the cashier. Answers to those questions are queued on the fixture's cashier before the call,
 * because the dialog opens inside it.
 */
#include "tests/ActiveX/operators/OperatorsTest.h"

using namespace testing;

namespace {

using Commission = OperatorsTest;

// Settings lines with ";" between them.
TOperatorProperties Rule(std::string lines) {
    std::ranges::replace(lines, ';', '\n');
    TOperatorProperties rule;
    rule.LoadFromText(lines);
    return rule;
}

// Compares with a tolerance, because sums such as 98.475 have no exact double.
auto Is(double sum, double commission) {
    return FieldsAre(DoubleNear(sum, 1e-9), DoubleNear(commission, 1e-9));
}

TEST_F(Commission, SplitsTheSum) {
    // By default the commission is a percentage on top, rounded to 0.01: 2.5% of 101 is 2.525,
    // giving 2.53. CommissionAddition=0 takes it out of the sum, and RoundIncluded decides whether
    // 2.525 is rounded then. A CommissionRounding step of 0,5 turns 2.725 into 2.5, while 0 or a
    // negative step falls back to 0.01. With CommissionType=0 the value is a fixed amount, and
    // 10.25 is not rounded to the step.
    const struct {
        const char* Lines;
        double Asked;
        bool RoundIncluded;
        double Sum, Commission;
    } cases[] = {
        {"", 100, false, 100, 0},
        {"Commission=2,5", 101, false, 101, 2.53},
        {"Commission=2,5", 100.99, false, 100.99, 2.52},
        {"Commission=1", 100.5, false, 100.5, 1.01},
        {"Commission=2,5;CommissionAddition=0", 101, false, 98.475, 2.525},
        {"Commission=2,5;CommissionAddition=0", 101, true, 98.47, 2.53},
        {"Commission=2,5;CommissionRounding=1", 100, false, 100, 3},
        {"Commission=2,5;CommissionRounding=0,5", 109, false, 109, 2.5},
        {"Commission=2,5;CommissionRounding=0", 101, false, 101, 2.53},
        {"Commission=2,5;CommissionRounding=-1", 101, false, 101, 2.53},
        {"CommissionType=0;Commission=10,25;CommissionRounding=1", 100, true, 100, 10.25},
        {"CommissionType=0;Commission=10;CommissionAddition=0", 100, false, 90, 10},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(Rule(c.Lines).CalcCommission(c.Asked, c.RoundIncluded), Is(c.Sum, c.Commission)) << c.Lines;
    }
}

TEST_F(Commission, TheCreditedSumMustLieWithinTheLimits) {
    const std::string deducted = "CommissionType=0;CommissionAddition=0;";
    // A fixed commission taken out of the sum, so that asked and credited differ: 10.99 less 10
    // credits 0.99, below the default minimum of 1.
    const struct {
        std::string Lines;
        double Asked;
        int Code;
    } cases[] = {
        {"MaxSum=500;Commission=10", 500, 0},
        {"MaxSum=500", 500.01, -1019},
        {"", 1, 0},
        {"", 0.99, -1019},
        {deducted + "Commission=10", 10.99, -1019},
        // As doubles, 1.15 - 0.15 is below 1, and 10.3 - 0.1 is above 10.2.
        {deducted + "Commission=0,15", 1.15, 0},
        {deducted + "Commission=0,1;MaxSum=10,2", 10.3, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeOf([&] { Rule(c.Lines).CalcCommission(c.Asked, false); }), c.Code) << c.Lines << ' ' << c.Asked;
    }
}

TEST_F(Commission, AnUnknownRuleIsRefused) {
    // The number in brackets tells which setting was not understood: 1 for the type, 2 for the
    // addition.
    EXPECT_THAT([] { Rule("CommissionType=2").CalcCommission(10, false); }, Raises(EndsWith("комиссии (1)")));
    EXPECT_THAT([] { Rule("CommissionAddition=3").CalcCommission(10, false); }, Raises(EndsWith("комиссии (2)")));
}

TEST_F(Commission, TheCashierChoosesHowItIsCharged) {
    const TOperatorProperties rule = Rule("Commission=2,5;CommissionAddition=2");
    // Both offers come from the same 2.53: taken out, 101 credits 98.47; on top, the customer pays
    // 103.53.
    cashier.Expect("Выберите тип начисления комиссии").Pick("Зачислить 98,47 р., + комиссия 2,53 р. = 101,00 р.");
    EXPECT_THAT(rule.CalcCommission(101, true), Is(98.47, 2.53));
    cashier.Expect("Выберите тип начисления комиссии").Pick("Зачислить 101,00 р., + комиссия 2,53 р. = 103,53 р.");
    EXPECT_THAT(rule.CalcCommission(101, false), Is(101, 2.53));
    cashier.Expect("Выберите тип начисления комиссии").Close();
    EXPECT_EQ(CodeOf([&] { rule.CalcCommission(101, false); }), -5);
}

TEST_F(Commission, ALargeSumIsConfirmed) {
    // MinSum=0 is needed because the first sum credits 0.99, which the default minimum would
    // refuse.
    const TOperatorProperties rule = Rule("MinSum=0;AddReqSum=1;CommissionType=0;CommissionAddition=0;Commission=0,15");
    // 0.99 is below AddReqSum, so no question is queued. The 1.15 below credits 1.00 and is asked
    // about, although the subtraction in doubles falls just short of 1.
    EXPECT_THAT(rule.CalcCommission(1.14, false), Is(0.99, 0.15));
    for (const auto& [answer, code] : {std::pair{"Да", 0}, {"Нет", -5}}) {
        cashier.Expect("Вы уверены, что хотите зачислить 1,00 р.?").Press(answer);
        EXPECT_EQ(CodeOf([&] { rule.CalcCommission(1.15, false); }), code);
    }
}

}  // namespace
