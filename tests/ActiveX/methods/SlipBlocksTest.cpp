// The blocks of slips that several protocols print alike.
#include <gmock/gmock.h>

#include "ActiveX/methods/untSlipBlocks.h"

namespace {

// The line width is left at its default, 20 characters, which the centring of the expected lines
// depends on.
TSlip FramedSlip() {
    TSlip slip;
    slip.Header = "ШАПКА";
    slip.Footer = "ПОДВАЛ";
    return slip;
}

}  // namespace

TEST(SlipBlocks, ACentresTextStandsBetweenHeaderAndFooter) {
    TSlip slip = FramedSlip();
    // Without a text there is no frame either: a header and footer alone would make a slip out of
    // nothing.
    AddFramedText(slip, "");
    EXPECT_EQ(slip.Count(), 0);
    // The text's own lines are neither centred nor padded, and the empty line inside it is kept.
    AddFramedText(slip, "ЧЕК\r\n\r\nИТОГ");
    EXPECT_EQ(slip.Text(),
              "       ШАПКА        \r\n"
              "ЧЕК\r\n"
              "\r\n"
              "ИТОГ\r\n"
              "       ПОДВАЛ       \r\n");

    // A fresh slip has no header or footer, and no blank lines are put in their place.
    slip = {};
    AddFramedText(slip, "ЧЕК");
    EXPECT_EQ(slip.Text(), "ЧЕК\r\n");
}

TEST(SlipBlocks, AServicePaymentWithTheGatewaysOwnLines) {
    TSlip slip = FramedSlip();
    slip.SetCharLineLength(32);
    TServicePaymentSlip payment{.TerminalNumber = "7",
                                .TransactionNumber = 42,
                                .OperationId = "9001",
                                .Date = "05.03.2024",
                                .Time = "14:07:09",
                                .OperatorName = "Оператор связи",
                                .AccountLabel = "Номер телефона",
                                .Account = "9161234567",
                                .Sum = 100,
                                .Commission = 2.5,
                                .Closing = [](TSlip& to) { to.AddWrappedCentered("Платеж проведен"); }};
    AddServicePaymentSlip(slip, payment);
    // Paid is sum plus commission, 100 + 2.50. The operator's label and name need 20 + 14
    // characters, more than 32, so the name moves to a line of its own at the right; the phone's
    // 14 + 10 fit on one.
    EXPECT_EQ(slip.Text(),
              "             ШАПКА              \r\n"
              "         Номер кассы 7          \r\n"
              "          Транз. № 42           \r\n"
              "        ID операции 9001        \r\n"
              "\r\n"
              "Дата, время  05.03.2024 14:07:09\r\n"
              "Опл. услуг оператора            \r\n"
              "                  Оператор связи\r\n"
              "Номер телефона        9161234567\r\n"
              "\r\n"
              "Оплачено              102.50 руб\r\n"
              "Комиссия                2.50 руб\r\n"
              "Зачислено             100.00 руб\r\n"
              "\r\n"
              "        Платеж проведен         \r\n"
              "\r\n"
              "ПОДПИСЬ\r\n"
              "              __________________\r\n"
              "             ПОДВАЛ             \r\n");

    // Clear() drops the lines but not the width: the transaction line is still centred in 32
    // characters.
    slip.Clear();
    payment.OperationId.reset();
    payment.Closing = nullptr;
    AddServicePaymentSlip(slip, payment);
    // An absent id takes its whole line away, and the blank line after it stays.
    EXPECT_THAT(slip.Text(), testing::HasSubstr("Транз. № 42           \r\n\r\nДата"));
    // Without a closing text, the blank lines that stood on both sides of it now follow each
    // other.
    EXPECT_THAT(slip.Text(), testing::HasSubstr("100.00 руб\r\n\r\n\r\nПОДПИСЬ"));
}
