// The card base's preparation and reports under the layouts that protocols give them.
#include "ActiveX/methods/untMethodsAcquire.h"
#include "tests/support/Results.h"
#include "tests/support/Sandbox.h"

using namespace testing;

namespace {

// A protocol reduced to its layouts: authorization and slips do nothing, while the operation types
// and both layouts are public, so a test can replace them between reports on one object.
class Centre : public TMethodsAcquire {
public:
    Centre() : TMethodsAcquire(1) { SetProtocolEntry(entry_); }

    void PrepareOnLineAuthorization() override {
        BeginPreparation(Types);
        EndPreparation({});
    }
    void DoOnLineAuthorization() override {}
    void CreateSlip(int) override {}
    // Only "00" is a success. Any other code marks a record as refused, which is how the reports
    // tell the two apart.
    int ResponseCodeToResult(const std::string& code) const override { return code == "00" ? 0 : -10006; }
    const TCardJournal& JournalLayout() const override { return Journal; }
    const TCardTotals& TotalsLayout() const override { return Totals; }

    // The report of these records, each an operation of the layout's field, a sum and a response code.
    std::string Report(TReportType type, std::initializer_list<std::tuple<int, double, const char*>> records) {
        SetReportType(type);
        BeginReport();
        for (const auto& [code, sum, response] : records) {
            // The same number goes into both fields, so a record means the same whichever of them
            // the layout reads.
            RepOperationType = static_cast<TOperationType>(code);
            RepTransType = static_cast<TTransType>(code);
            SetRepSum(sum);
            SetRepResponseCode(response);
            AddToReport();
        }
        EndReport();
        return Slip.Text();
    }

    TCardTransTypes Types;
    TCardJournal Journal = kCardJournal;
    TCardTotals Totals = kCardTotals;

private:
    TProtocolEntry entry_{};
};

// Codes are values of the field the layout names. There is no entry for 2, which the journal test
// uses as an unknown operation.
constexpr TReportOperation kOwnCodes[] = {{1, "ОПЛАТА"}, {5, "ОТМЕНА ВОЗВРАТА"}};
// Cancelled refunds counted in the total alone, and refunds added to it.
constexpr TTotalsRow kOwnRows[] = {{1, "ОПЛАТ:", +1}, {4, "ВОЗВРАТОВ:", +1}, {5, {}, +1}};

}  // namespace

TEST(CardPreparation, TakesTheProtocolsOwnOperations) {
    constexpr TOwnOperation kOwn[] = {{TOperationType::Balance, TTransType::Balance},
                                      {TOperationType::Prepayment, TTransType::TopUp}};
    Centre card;
    card.Types.Others = kOwn;
    // A result of zero or more is the transaction type expected, a negative one the error code.
    // Balance and Prepayment come from the protocol's own list; CancelRefund is not in that list
    // and still gives 9. The refused operation comes last on the same object, so the state of 0
    // expected for it also shows that the 1 left by the one before is cleared.
    const std::pair<TOperationType, int> cases[] = {{TOperationType::Balance, 12},
                                                    {TOperationType::Prepayment, 2},
                                                    {TOperationType::CancelRefund, 9},
                                                    {TOperationType::BonusPayment, -1020}};
    for (const auto& [operation, result] : cases) {
        card.OperationType = operation;
        const int code = CodeOf([&] { card.PrepareOnLineAuthorization(); });
        EXPECT_EQ(code < 0 ? code : static_cast<int>(card.TransType), result) << static_cast<int>(operation);
        EXPECT_EQ(card.GetAuthState(), code < 0 ? 0 : 1);
    }
}

TEST(CardLayouts, JournalHeaderOperationAndCardLines) {
    Centre card;
    card.Slip.SetCharLineLength(26);
    // The record and the device have different terminals, so the heading shows which one the
    // layout took.
    card.RepTerminalID = "REC";
    card.TerminalID = "DEV";
    card.RepTransTime = "9:05:00";
    card.RepCardNumber = "*5678";
    card.Journal = {.Terminal = TReportTerminal::Device,
                    .Field = TOperationField::TransType,
                    .Operations = kOwnCodes,
                    .CardLabel = {}};
    // Operation 5 has a name and prints it with the sum. Operation 2 has none, so its line is left
    // out, sum included, while the card and the response code still print. The empty card label
    // leaves the number alone on its line, and the hour 9 is padded to 09.
    EXPECT_EQ(card.Report(TReportType::Journal, {{5, 2, "00"}, {2, 3, "05"}}),
              "    Журнал карт. опер.    \r\n"
              "      Терминал: DEV       \r\n"
              "--------------------------\r\n"
              "01.01.2000 09:05:00 №00000\r\n"
              "ОТМЕНА ВОЗВРАТА   2.00 руб\r\n"
              "*5678                     \r\n"
              "Код ответа:             00\r\n"
              "Код авт.:                 \r\n"
              "--------------------------\r\n"
              "01.01.2000 09:05:00 №00000\r\n"
              "*5678                     \r\n"
              "Код ответа:             05\r\n"
              "Код авт.:                 \r\n"
              "--------------------------\r\n");

    card.Journal.Terminal = TReportTerminal::None;
    EXPECT_THAT(card.Report(TReportType::Journal, {{1, 2, "00"}}), StartsWith("    Журнал карт. опер.    \r\n"
                                                                              "--------------------------\r\n"
                                                                              "01.01.2000 09:05:00 №00000\r\n"
                                                                              "ОПЛАТА            2.00 руб\r\n"));
}

TEST(CardLayouts, TotalsPrintTheirRowsAndAddEachBySign) {
    Centre card;
    const struct {
        TCardTotals Layout;
        const char* Slip;
    } cases[] = {
        {kSaleRefundTotals,
         " Итоги карт. опер.  \r\n"
         "    Терминал: T     \r\n"
         "--------------------\r\n"
         "ОПЛАТ:           002\r\n"
         "          101.00 руб\r\n"
         "ВОЗВРАТОВ:       001\r\n"
         "           30.50 руб\r\n"
         "ИТОГО:           003\r\n"
         "           70.50 руб\r\n"},
        {{.Terminal = TReportTerminal::None, .Field = TOperationField::TransType, .Rows = kOwnRows},
         " Итоги карт. опер.  \r\n"
         "--------------------\r\n"
         "ОПЛАТ:           001\r\n"
         "            7.00 руб\r\n"
         "ВОЗВРАТОВ:       001\r\n"
         "           30.50 руб\r\n"
         "ИТОГО:           003\r\n"
         "           39.50 руб\r\n"},
    };
    card.RepTerminalID = "T";
    for (const auto& row : cases) {
        card.Totals = row.Layout;
        // The refused 9 is left out under both layouts. The first counts 100 + 1 = 101 for sales
        // and 30.50 for refunds, and the total is 101 - 30.50 = 70.50 over 3 operations; codes 1
        // and 5 have no row and are skipped. The second takes 7 + 30.50 + 2 = 39.50, also over 3,
        // where the 2 comes from the row without a caption, which prints no line of its own.
        EXPECT_EQ(
            card.Report(TReportType::Totals,
                        {{0, 100, "00"}, {0, 1, "00"}, {0, 9, "05"}, {4, 30.5, "00"}, {1, 7, "00"}, {5, 2, "00"}}),
            row.Slip);
    }
    // The layout is still that of the last case. Without records the heading is missing, but the
    // rows and the total print with zeros.
    EXPECT_EQ(card.Report(TReportType::Totals, {}),
              "ОПЛАТ:           000\r\n"
              "            0.00 руб\r\n"
              "ВОЗВРАТОВ:       000\r\n"
              "            0.00 руб\r\n"
              "ИТОГО:           000\r\n"
              "            0.00 руб\r\n");
}
