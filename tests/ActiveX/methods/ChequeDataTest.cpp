/*
 * Checks the text formats in which a cheque's goods and payments arrive: rows split at line
 * breaks, fields split at semicolons. ReadWares and ReadPayments turn the text into rows whose
 * Text, Number and Integer read a field by its enum, and a failed conversion shows only when the
 * number is asked for. The other two tests cover rewriting payment text with cards masked and
 * dropping a card's entry mark.
 */
#include <gtest/gtest.h>

#include "ActiveX/methods/untChequeData.h"
#include "common/rtl/Exceptions.h"

TEST(ChequeData, LinesAndFields) {
    using enum TWareField;
    // "\r\n" is one break but "\n\r" is two, so an empty row stands between A2 and A4; the final
    // break adds none.
    const auto wares = ReadWares("A1;10,5;;;0,25;7;44;11;Сыр;more\r\nA2;20\n\rA4;1.5;x\r\n");
    ASSERT_EQ(wares.size(), 4u);
    const std::tuple<int, TWareField, std::string, std::optional<double>> cases[] = {
        {0, Code, "A1", {}},           {0, DiscountedSum, "10,5", 10.5},
        {0, Quantity, "0,25", 0.25},   {0, Position, "7", 7},
        {0, Price, "44", 44},          {0, FullSum, "11", 11},
        {0, Name, "Сыр", {}},          {1, DiscountedSum, "20", 20},
        {1, Quantity, "", {}},         {2, Code, "", {}},
        {3, DiscountedSum, "1.5", {}},
    };
    for (const auto& [line, field, text, number] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(wares[line].Text(field), text);
        if (number) {
            EXPECT_EQ(wares[line].Number(field), number);
        } else {
            EXPECT_THROW(wares[line].Number(field), EConvertError);
        }
    }
    EXPECT_TRUE(ReadWares("").empty());

    const auto payments = ReadPayments("-1;50,25\r\n3,5;7;;;CARD");
    EXPECT_EQ(payments.at(0).Integer(TPaymentField::Kind), -1);
    EXPECT_EQ(payments.at(0).Number(TPaymentField::Sum), 50.25);
    EXPECT_THROW(payments.at(1).Integer(TPaymentField::Kind), EConvertError);
    EXPECT_EQ(payments.at(1).Text(TPaymentField::Card), "CARD");
}

TEST(ChequeData, OnlyThePaymentsCardsAreMasked) {
    // The card is the fifth field and keeps its last four characters: ABCDEF becomes **CDEF, while
    // the sixth field's 123456 stays.
    EXPECT_EQ(MaskPaymentCards("-1;1000,50\r\n3;12345;;;4276380012345678;123456\n3;1;;;\r3;1;;;ABCDEF"),
              "-1;1000,50\r\n3;12345;;;************5678;123456\n3;1;;;\r3;1;;;**CDEF");
}

TEST(ChequeData, EntryMark) {
    const std::pair<std::string, std::string> cases[] = {{"#123", "123"}, {"@123", "123"}, {"123", "123"},
                                                         {"#@1", "@1"},   {"#", ""},       {"", ""}};
    for (const auto& [card, data] : cases) EXPECT_EQ(StripEntryMark(card), data);
}
