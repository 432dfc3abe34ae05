#include "common/rtl/Registry.h"
#include "tests/ActiveX/operators/OperatorsTest.h"

using namespace testing;

namespace {

using OperatorList = OperatorsTest;

constexpr char kTwoOperators[] =
    "OperatorsCount=2\r\n"
    "Operator1=Code=7\7Name=Связь\7MinSum=10,5\7MaxSum=900\7Commission=2,5\7FullName=ООО Связь\7CommissionType=0\7"
    "CommissionAddition=2\7CommissionRounding=0,1\7AddReqSum=500\7Mask=###\7SumWareCode=S\7CommissionWareCode=C\7"
    "AccountTransmission=1\7FixedValue=F\7Check=-1\7\r\n"
    "Operator2=Code=\7Name=Новый оператор\7MinSum=1\7MaxSum=30000\7Commission=0\7FullName=\7CommissionType=1\7"
    "CommissionAddition=1\7CommissionRounding=0,01\7AddReqSum=30000\7Mask=(###)###-##-##\7SumWareCode=\7"
    "CommissionWareCode=\7AccountTransmission=0\7FixedValue=\7Check=0\7\r\n";

TEST_F(OperatorList, Text) {
    settings.LoadFromText(kTwoOperators);
    settings.Operators.at(1) = {};
    EXPECT_EQ(settings.SaveToText(), kTwoOperators);

    for (const auto& [text, names] : {std::pair{"OperatorsCount=1\nOperator1=Name=A\nOperator2=Name=B", "A;"},
                                      {"Operator1=Name=A", ""},
                                      {"OperatorsCount=2000000000\nOperator1=Name=A", "A;Новый оператор;"}}) {
        settings.LoadFromText(text);
        EXPECT_EQ(settings.AllNames(), names);
    }
}

TEST_F(OperatorList, Registry) {
    ListSettings loaded;
    settings.LoadFromText(kTwoOperators);
    settings.SaveToRegistry("\\Key");
    loaded.LoadFromRegistry("\\Key");
    EXPECT_EQ(loaded.SaveToText(), kTwoOperators);

    settings.Operators.pop_back();
    settings.SaveToRegistry("\\Key");
    loaded.LoadFromRegistry("\\Key");
    EXPECT_EQ(loaded.AllNames(), "Связь;");

    TRegistry key;
    ASSERT_TRUE(key.OpenKey("\\Key\\Sample", false));
    key.WriteInteger("OperatorsCount", 5);
    loaded.LoadFromRegistry("\\Key");
    EXPECT_EQ(loaded.AllNames(), "Связь;Новый оператор;") << "ends at the first subkey that is missing";
}

TEST_F(OperatorList, AnUpdateByCodeKeepsCheck) {
    settings.Add("a").Check = true;
    TOperatorProperties source;
    source.Code = "a";
    source.Name = "новое";
    settings.SetOperatorByCode("a", source);
    settings.SetOperatorByCode("A", settings.Operators.front());
    EXPECT_EQ(settings.AllNames(), "новое;новое;");
    EXPECT_TRUE(settings.FindOperator("a")->Check);
    EXPECT_FALSE(settings.GetOperator(1)->Check);
    EXPECT_EQ(settings.FindOperator("b"), nullptr);
}

TEST_F(OperatorList, AnAssignedListSharesNoOperator) {
    settings.Add("a").Check = true;
    ListSettings copy;
    copy.Assign(settings);
    settings.Operators.front().Name = "b";
    EXPECT_EQ(copy.AllNames(), "a;");
    EXPECT_TRUE(copy.Operators.at(0).Check);
}

TEST_F(OperatorList, TheCashierIsAskedOnlyWhenThereIsAChoice) {
    EXPECT_THAT([&] { settings.SelectOperator(); },
                Raises("Некорректные настройки платёжной системы (Не настроен ни один провайдер услуг)"));
    settings.Add("Первый");
    EXPECT_EQ(settings.SelectOperator().Code, "Первый");
    settings.Add("Второй");
    cashier.Expect("Выберите оператора").Check("", "Первый").Pick("Второй");
    EXPECT_EQ(settings.SelectOperator().Code, "Второй");
    cashier.Expect("Выберите оператора").Close();
    EXPECT_EQ(CodeOf([&] { settings.SelectOperator(); }), -5);
}

}  // namespace
