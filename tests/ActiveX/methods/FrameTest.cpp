// The bases of the protocols, under a protocol that does what each test tells it to.
#include <optional>

#include "ActiveX/methods/untMethodsAcquire.h"
#include "ActiveX/methods/untMethodsServPayment.h"
#include "ActiveX/pinpad/untPINPadParams.h"
#include "common/KmxRegistry.h"
#include "tests/support/Operator.h"
#include "tests/support/Results.h"
#include "tests/support/Sandbox.h"

using namespace testing;
using enum TAuthorizationType;

namespace {

// Exposes protected members of the base and forwards the protocol's steps to Exchange and Print,
// which a test may replace between calls.
class Card : public TMethodsAcquire {
public:
    // The body runs after Entry has been initialised. The base must go on referring to this
    // member, since a test changes its mode later and expects the new mode to count.
    Card() : TMethodsAcquire(1) { SetProtocolEntry(Entry); }

    using TMethods::AdvanceSlipCounter, TMethods::ChooseIdentification, TMethods::GetTerminalNumberInRange,
        TMethods::GetTerminalNumberText, TMethods::PINPadMasterKey, TMethods::PINPadWorkKey;

    // Nothing stands between the two calls, so whatever a preparation clears or keeps in these
    // tests is the base's doing.
    void PrepareOnLineAuthorization() override {
        BeginPreparation({});
        EndPreparation({});
    }
    void DoOnLineAuthorization() override { Exchange(); }
    // Both conditions are needed: with ByLastAnswer set, a payment still does not take the earlier
    // reference.
    bool TakesLastAnswerReference() const override { return ByLastAnswer && IsCardCancellation(OperationType); }
    void CreateSlip(int resultCode) override { Print(resultCode); }
    void EndSystemReport() override { Exchange(); }
    // The reports rely on this too: a record with "05" maps to -10006 and is left out of the
    // totals.
    int ResponseCodeToResult(const std::string& code) const override { return code == "00" ? 0 : -10006; }

    // Only the operation is turned into a code. An error raised by the preparation leaves Run as
    // an exception, so tests that expect one call PrepareOnLineAuthorization under CodeOf
    // themselves.
    int Run() {
        PrepareOnLineAuthorization();
        return CodeOf([this] { RunOperation(); });
    }

    TProtocolEntry Entry{};
    bool ByLastAnswer = false;
    std::function<void()> Exchange = [] {};
    std::function<void(int)> Print = [](int) {};
};

// Sets three of the record's fields and leaves the other Rep fields as they were, so a terminal,
// time or card written once goes into each record added after it.
void Add(Card& card, TOperationType operation, double sum, const char* responseCode) {
    card.SetRepOperationType(operation);
    card.SetRepSum(sum);
    card.SetRepResponseCode(responseCode);
    card.AddToReport();
}

}  // namespace

TEST(Properties, ARefusedValueIsNotStored) {
    Card card;
    // Pairs a write with the code it must end in, 0 meaning accepted. The first sum does not fit
    // 32 bits even in whole units, 12.345 has a third decimal, and a card number may have 19
    // characters but not 20.
    const std::pair<std::function<void()>, int> cases[] = {
        {[&] { card.SetSum(5000000000.02); }, 0},
        {[&] { card.SetSum(12.345); }, -1019},
        {[&] { card.SetSum(-1); }, -1019},
        {[&] { card.SetCardNumber(std::string(19, '1')); }, 0},
        {[&] { card.SetCardNumber(std::string(20, '1')); }, -1013},
        {[&] { card.SetCardExpDate("31.02.2027"); }, -1003},
        {[&] { card.SetCurrency("8100"); }, -1031},
        {[&] { card.SetTerminalNumber(1000); }, -1004},
        {[&] { card.SetECRSessionNumber(-1); }, -1021},
        {[&] { card.SetOperationType(TOperationType(256)); }, -1020},
        {[&] { card.SetRepOperationType(TOperationType(23)); }, -1020},
        {[&] { card.SetReportType(TReportType(-1)); }, -1018},
        {[&] { card.SetRepResponseCode("12345678901"); }, -1023},
        {[&] { card.SetRepTransTime("25:00"); }, -1010},
    };
    for (const auto& row : cases) EXPECT_EQ(CodeOf(row.first), row.second) << "row " << &row - cases;
    // Both refused sums came after this one, so it would be gone if a setter stored before
    // checking.
    EXPECT_EQ(card.Sum, 5000000000.02);
    // The 19 digits accepted above read back as 15 asterisks and the last four; the 20 digits
    // refused after them left no trace.
    EXPECT_EQ(card.GetCardNumber(), "***************1111");

    card.DataTracksFormat = "%^^?;?+?";
    card.SetDataTracks(";4276=2708?");
    // A refused swipe differs from a refused sum: it also empties the track read before, so the
    // earlier card cannot be charged by mistake.
    EXPECT_EQ(CodeOf([&] { card.SetDataTracks("misread"); }), -1007);
    EXPECT_EQ(card.DataTrack2, "");
}

TEST(Frame, NeedsAPreparationAndSplitsOnlyAReadersTrack) {
    Card card;
    // The code for an operation that no preparation came before.
    EXPECT_EQ(CodeOf([&] { card.RunOperation(); }), -2005);
    card.SetDataTrack2("4276=2708101");
    card.SetCardNumber("typed");
    // With keyboard entry the track is not split, so the typed number survives although a track is
    // present. The old AuthCode goes with the preparation.
    card.AuthorizationType = KeyboardPIN;
    card.AuthCode = "earlier";
    EXPECT_EQ(card.Run(), 0);
    EXPECT_THAT(std::tie(card.CardNumber, card.AuthCode), FieldsAre("typed", ""));
    card.SetDataTrack2("4276=2708101");
    // With reader entry the track replaces the typed number. It is split at "=", and 2708 is read
    // as year and month, giving the first day of August 2027; the digits 101 after it are not part
    // of the date.
    card.AuthorizationType = ReaderPIN;
    EXPECT_EQ(card.Run(), 0);
    EXPECT_THAT(std::tie(card.CardNumber, card.CardExpDate), FieldsAre("4276", "01.08.2027"));
}

TEST(Frame, AnOperationTakesOnlyTheInputsWrittenForIt) {
    Card card;
    // Goes through the setters, not the fields, because what counts is that the host wrote the
    // value since the last operation.
    const auto write = [&] {
        card.SetDataTracks(";4276=2708101?");
        card.SetCardNumber("4276");
        card.SetBarcode("B1");
        card.SetAccount("A1");
        card.SetReferenceNumber("R1");
    };
    const auto inputs = [&] {
        return std::tuple(card.DataTracks, card.DataTrack2, card.CardNumber, card.Barcode, card.Account,
                          card.ReferenceNumber);
    };
    card.DataTracksFormat = "%^^?;?+?";
    card.AuthorizationType = KeyboardSignature;
    // Leaves behind an answer that the following preparation has to empty.
    const auto answer = [&] {
        card.ResponseCode = "00";
        card.TerminalID = "T1";
        card.MsgNumber = 7;
    };
    card.Exchange = answer;
    // Written before the preparation, they count; for the next operation they do not, not even for a cancellation,
    // which keeps only the card of the operation that it cancels.
    write();
    // The first run proves that inputs written ahead of the preparation are not wiped by it.
    ASSERT_EQ(card.Run(), 0);
    EXPECT_EQ(inputs(), std::tuple(";4276=2708101?", "4276=2708101", "4276", "B1", "A1", "R1"));
    // Each pass runs a payment with everything written, then an operation for which nothing is
    // written, and looks at what has been carried over.
    for (const TOperationType type : {TOperationType::Refund, TOperationType::CancelPayment}) {
        SCOPED_TRACE(static_cast<int>(type));
        write();
        card.Exchange = answer;
        ASSERT_EQ(card.Run(), 0);
        card.OperationType = type;
        const bool cancellation = type == TOperationType::CancelPayment;
        // Looks at the moment of the exchange, when an old "00" could be taken for this
        // operation's approval.
        card.Exchange = [&] { EXPECT_EQ(card.ResponseCode, ""); };
        card.PrepareOnLineAuthorization();
        EXPECT_THAT(std::tie(card.ResponseCode, card.TerminalID, card.MsgNumber), FieldsAre("", "", 0));
        EXPECT_EQ(CodeOf([&] { card.RunOperation(); }), 0);
        // A cancellation keeps the tracks and number of the payment it cancels; a refund keeps
        // nothing. Barcode, account and reference are dropped for both.
        const std::string kept = cancellation ? "4276" : "";
        EXPECT_EQ(inputs(), std::tuple(cancellation ? ";4276=2708101?" : "", cancellation ? "4276=2708101" : "", kept,
                                       "", "", ""));
        // The next pass must open with a payment again, or its first run would itself be a refund.
        card.OperationType = TOperationType::Payment;
    }
}

TEST(Frame, ACallRefusedBeforeTheExchangeKeepsWhatWasWrittenForTheOperation) {
    Card card;
    card.AuthorizationType = ReaderSignature;
    card.PrepareOnLineAuthorization();
    card.SetAccount("A1");
    card.SetBarcode("B1");
    card.SetReferenceNumber("R1");
    // The "x" inside the date makes the track impossible to split, so the operation fails while
    // still working out the card, before Exchange.
    card.SetDataTrack2("4276=27x8101");
    EXPECT_EQ(CodeOf([&] { card.RunOperation(); }), -199);
    // State 1 means still prepared, which is why the second RunOperation below needs no new
    // preparation.
    EXPECT_EQ(card.GetAuthState(), 1);

    // The cashier swipes the card again.
    card.SetDataTrack2("4276=2708101");
    std::tuple<std::string, std::string, std::string, std::string> sent;
    // Copies the fields during the exchange, because that is what would go out to the host's
    // partner; the fields may change afterwards.
    card.Exchange = [&] { sent = {card.CardNumber, card.Account, card.Barcode, card.ReferenceNumber}; };
    EXPECT_EQ(CodeOf([&] { card.RunOperation(); }), 0);
    EXPECT_EQ(sent, std::tuple("4276", "A1", "B1", "R1"));
    // Once the operation has ended, they are spent.
    card.SetDataTrack2("5100=2708101");
    // The lambda is still in place, so this run overwrites sent. Only the new track was written,
    // and the three other inputs must come out empty.
    EXPECT_EQ(card.Run(), 0);
    EXPECT_EQ(sent, std::tuple("5100", "", "", ""));
}

TEST(Frame, AnExpiryCountsOnlyBesideItsOwnCard) {
    Card card;
    card.AuthorizationType = KeyboardSignature;
    // An absent expiry reads as the zero date formatted as text, not as an empty string.
    const std::string none = DateToStr({});
    using Entered = std::pair<std::string, std::string>;
    // An empty optional means that the host does not call the setter at all, which is not the same
    // as writing an empty value.
    const auto run = [&](TOperationType type, std::optional<std::string> number, std::optional<std::string> expiry) {
        card.OperationType = type;
        if (number) card.SetCardNumber(*number);
        if (expiry) card.SetCardExpDate(*expiry);
        EXPECT_EQ(card.Run(), 0);
        return Entered(card.CardNumber, card.CardExpDate);
    };
    using enum TOperationType;
    EXPECT_EQ(run(Payment, "4276", "01.08.2027"), Entered("4276", "01.08.2027"));
    // A cancellation goes by the card of the operation that it cancels, and by its expiry.
    EXPECT_EQ(run(CancelPayment, {}, {}), Entered("4276", "01.08.2027"));
    // The payment before had an expiry of 01.08.2027. It must not be attached to the new number
    // 5100.
    EXPECT_EQ(run(Payment, "5100", {}), Entered("5100", none));
    // An expiry written without a number is dropped, and the number 5100 does not come back to
    // join it.
    EXPECT_EQ(run(Payment, {}, "01.09.2028"), Entered("", none));
    // A cancellation that names its own card takes neither the number nor the expiry of the
    // operation before.
    EXPECT_EQ(run(CancelPayment, "4000", {}), Entered("4000", none));
}

TEST(Frame, EveryPreparationEmptiesTheAnswerBeforeRefusedOrNot) {
    Card card;
    // Fills the answer fields with values that are neither empty nor zero, so that a field left
    // out of the clearing shows up below.
    card.Exchange = [&] {
        card.AuthCode = card.ResponseCode = card.TerminalID = card.ServicePayID = card.ServiceOperator = "earlier";
        card.SumWareCode = card.CommissionWareCode = "earlier";
        card.SlipNumber = card.TransID = card.MsgNumber = 5;
    };
    // Gives the slip some text, without which the empty slip expected below would prove nothing.
    card.Print = [&](int) { card.Slip.AddText("ОДОБРЕНО"); };
    ASSERT_EQ(card.Run(), 0);
    // An operation that this protocol does not know, refused after the fields and before its own steps.
    card.OperationType = TOperationType::Balance;
    // The refusal comes after the clearing. If it came first, a host that ignores the code could
    // print the previous operation's slip again.
    EXPECT_EQ(CodeOf([&] { card.PrepareOnLineAuthorization(); }), -1020);
    EXPECT_EQ(card.Slip.Get_Text(), "");
    EXPECT_THAT(std::tie(card.AuthCode, card.ResponseCode, card.TerminalID, card.ServicePayID, card.ServiceOperator,
                         card.SumWareCode, card.CommissionWareCode),
                FieldsAre("", "", "", "", "", "", ""));
    EXPECT_THAT(std::tie(card.SlipNumber, card.TransID, card.MsgNumber), FieldsAre(0, 0, 0));
    EXPECT_EQ(card.TransDate, DateToStr({}));

    // A slip number that the host writes is its own for this operation alone.
    card.OperationType = TOperationType::Payment;
    // With an exchange that writes nothing, the 12 below comes from the host's own write and the
    // later 0 from the preparation.
    card.Exchange = [] {};
    card.SetSlipNumber(12);
    card.PrepareOnLineAuthorization();
    EXPECT_EQ(card.SlipNumber, 12);
    EXPECT_EQ(CodeOf([&] { card.RunOperation(); }), 0);
    card.PrepareOnLineAuthorization();
    EXPECT_EQ(card.SlipNumber, 0);

    // An open report's lines are the report's.
    card.AuthState = TAuthState::Idle;
    card.SetReportType(TReportType::Journal);
    card.BeginReport();
    Add(card, TOperationType::Payment, 1, "00");
    // The refusal with -10 must come before the slip is cleared, or the report's lines gathered so
    // far would be lost.
    const std::string report = card.Slip.Get_Text();
    EXPECT_EQ(CodeOf([&] { card.PrepareOnLineAuthorization(); }), -10);
    EXPECT_EQ(card.Slip.Get_Text(), report);
}

TEST(Frame, ACancellationTakesTheLastAnswersReferenceWhereItsProtocolSaysSo) {
    Card card;
    card.ByLastAnswer = true;
    std::string sent = "none";
    // Builds an exchange that notes the reference the operation went out with and then leaves its
    // own as the answer. The parameter is captured by copy because the lambda is called after this
    // function has returned.
    const auto answering = [&](std::string reference) {
        return [&, reference] {
            sent = card.ReferenceNumber;
            card.ReferenceNumber = reference;
        };
    };
    card.Exchange = answering("R1");
    ASSERT_EQ(card.Run(), 0);
    card.OperationType = TOperationType::CancelPayment;
    card.Exchange = answering("R2");
    card.PrepareOnLineAuthorization();
    // R1 is in place once the preparation ends, so the host can see which operation will be
    // cancelled before running it.
    EXPECT_EQ(card.ReferenceNumber, "R1");
    EXPECT_EQ(CodeOf([&] { card.RunOperation(); }), 0);
    EXPECT_EQ(sent, "R1");

    // After a failure there is none to take: refused before the exchange, and still prepared for one that the host
    // writes.
    card.OperationType = TOperationType::Payment;
    // The failed payment also spoils the earlier reference: R2 belongs to an operation before it
    // and must not be cancelled in its place.
    card.Exchange = [] { throw EErrorDrv(-10006); };
    ASSERT_EQ(card.Run(), -10006);
    card.OperationType = TOperationType::CancelRefund;
    sent = "none";
    card.Exchange = answering("R3");
    card.PrepareOnLineAuthorization();
    EXPECT_EQ(card.ReferenceNumber, "");
    // The missing reference is noticed when the operation runs, not in the preparation, and sent
    // stays "none" because Exchange was not reached.
    EXPECT_EQ(CodeOf([&] { card.RunOperation(); }), -1012);
    EXPECT_EQ(sent, "none");
    // No second preparation follows: the refusal left the card prepared, so writing the reference
    // is enough.
    card.SetReferenceNumber("R0");
    EXPECT_EQ(CodeOf([&] { card.RunOperation(); }), 0);
    EXPECT_EQ(sent, "R0");

    // Where the protocol does not say so, a cancellation goes by no earlier answer's reference.
    card.ByLastAnswer = false;
    // The type is still CancelRefund and the last answer left R3, yet with ByLastAnswer off the
    // reference goes out empty.
    EXPECT_EQ(card.Run(), 0);
    EXPECT_EQ(sent, "");
}

TEST(Frame, AFailureEndsThePreparedStateAndOutlivesItsSlips) {
    Card card;
    std::vector<int> slips;
    // Printing fails too, with -2000. The host must still get the code of the operation, not that
    // of the slip.
    card.Print = [&](int code) {
        slips.push_back(code);
        throw EErrorDrv(-2000);
    };
    // Only the first error carries the flag that asks for a slip. An exception of a foreign type
    // has no code of its own and becomes -199.
    const std::pair<std::function<void()>, int> cases[] = {
        {[] { throw EErrorDrv(-10006, {.Flags = kErrorPrintSlip}); }, -10006},
        {[] { throw EErrorDrv(-10004); }, -10004},
        {[] { throw std::runtime_error("x"); }, -199},
    };
    for (const auto& [exchange, code] : cases) {
        card.Exchange = exchange;
        EXPECT_EQ(card.Run(), code);
        // State 0 after a failure means that the next operation needs a preparation of its own.
        EXPECT_EQ(card.GetAuthState(), 0);
    }
    // One slip for three failures: without the flag, Print is not called.
    EXPECT_THAT(slips, ElementsAre(-10006));
}

TEST(Frame, AnOperationCannotBeStartedFromInsideItself) {
    Card card;
    int exchanges = 0;
    card.Exchange = [&] {
        // Should the nested call be let through, this stops endless recursion and the count below
        // reports it.
        if (++exchanges > 1) return;
        EXPECT_EQ(CodeOf([&] { card.RunOperation(); }), -10);
    };
    EXPECT_EQ(card.Run(), 0);
    EXPECT_EQ(exchanges, 1);
}

TEST(Frame, SlipCounters) {
    // Starts two steps below the wrap, since 9999 is the highest number allowed here.
    RegWriteInteger(DeviceKey(1), "SlipNumberSale", 9998);
    Card card;
    card.LoadSlipCounters();
    // Returns the number that the operation's slip would bear; the counters themselves live on in
    // card from call to call.
    const auto next = [&](int code, TTransType type, bool total = false) {
        card.TransType = type;
        card.AdvanceSlipCounter(code, total, 9999);
        return card.SlipNumber;
    };
    using enum TTransType;
    // The order of calls is certain because a braced list is evaluated from left to right. Sales
    // go from 9998 to 9999, a refusal gets 0 and uses up no number, and the next sale wraps to 1.
    // Refunds count apart from sales, 1 and then 2.
    EXPECT_THAT((std::vector{next(0, Sale), next(-10006, Sale), next(0, Sale), next(0, Refund), next(0, Refund),
                             next(-10047, Refund), next(-5, Sale, true), next(-5, Void, true)}),
                ElementsAre(9999, 0, 1, 1, 2, 1, 1, 2));
    // The counter is kept in the registry under its own name, and the calls after the second
    // refund have not moved it on.
    EXPECT_EQ(RegReadInteger(DeviceKey(1), "SlipNumberRefund", 0), 2);
}

TEST(Frame, TerminalNumberFollowsTheCatalogue) {
    Card card;
    card.TerminalNumber = 5;
    card.IntTerminalNumber = "123";
    using enum TTerminalNumberMode;
    // The host's number is 5 and the device's 123. In DeviceWhenOverridden the flag chooses
    // between them.
    const std::tuple<TTerminalNumberMode, bool, int> cases[] = {
        {Host, true, 5}, {Device, false, 123}, {DeviceWhenOverridden, false, 5}, {DeviceWhenOverridden, true, 123}};
    for (const auto& [mode, overridden, number] : cases) {
        card.Entry.TerminalNumberMode = mode;
        card.OverrideTerminalNumber = overridden;
        EXPECT_EQ(card.GetTerminalNumberInRange(1, 999), number);
    }
    // The last case leaves the device's 123 in force. It is refused here for lying above 99, not
    // cut down to fit.
    EXPECT_EQ(CodeOf([&] { card.GetTerminalNumberInRange(1, 99); }), -1036);
    EXPECT_EQ(CodeOf([&] { card.GetTerminalNumberText(2); }), -1036);
}

TEST(Frame, IdentificationByTheFirstRuleThatMatches) {
    TPINPadParams pad;
    pad.MasterKey = 9;
    pad.WorkKey = "PAD";
    // A rule is a mask, a kind, a master key and a work key, parted by "|". Kind 1 means PIN, 2
    // signature and 0 asks the cashier. A key left empty falls back to the pad's own. The mask
    // must be as long as the number: 42760 passes over "42**" and is caught by the five asterisks.
    pad.BINS = "42**|1|3|\r\n4***|2||OWN\r\n5000|7\r\n6***|0\r\n*****|x|4";
    Card card;
    card.EnableSignIdentif = true;
    const struct {
        const char* Number;
        TAuthorizationType Entered, Chosen;
        int MasterKey;
        const char* WorkKey;
    } cases[] = {{"4276", ReaderSignature, ReaderPIN, 3, "PAD"},
                 {"4276", KeyboardSignature, KeyboardPIN, 3, "PAD"},
                 {"4300", KeyboardPIN, KeyboardSignature, 9, "OWN"},
                 {"42760", ReaderPIN, ReaderSignature, 4, "PAD"},
                 {"5001", ReaderPIN, ReaderSignature, 9, "PAD"}};
    // The rule changes PIN or signature but not how the card was entered, reader or keyboard. 4276
    // also fits the second mask, yet the first decides. 5001 fits none and gets signature with the
    // pad's keys.
    for (const auto& row : cases) {
        card.CardNumber = row.Number;
        card.AuthorizationType = row.Entered;
        card.ChooseIdentification(pad);
        EXPECT_THAT(std::tie(card.AuthorizationType, card.PINPadMasterKey, card.PINPadWorkKey),
                    FieldsAre(row.Chosen, row.MasterKey, row.WorkKey))
            << row.Number;
    }

    // Leaves AuthorizationType as the rows above left it, ReaderSignature, so a later choice of
    // PIN gives ReaderPIN.
    const auto choose = [&](const char* number) {
        card.CardNumber = number;
        return CodeOf([&] { card.ChooseIdentification(pad); });
    };
    // Kind 7 is not known. The number is refused rather than passed on to a later rule.
    EXPECT_EQ(choose("5000"), -2006);
    Operator cashier;
    cashier.Expect("Выберите способ идентификации клиента").Close();
    // Closing the question ends in -5 and no way of identification is assumed.
    EXPECT_EQ(choose("6000"), -5);
    cashier.Expect("Идентификация по подписи").Pick("Идентификация по ПИН");
    EXPECT_EQ(choose("6000"), 0);
    EXPECT_EQ(card.AuthorizationType, ReaderPIN);
}

TEST(CardReports, StepsComeInOrderAndAFailedEndStillCloses) {
    Card card;
    EXPECT_EQ(CodeOf([&] { card.AddToReport(); }), -10);
    EXPECT_EQ(CodeOf([&] { card.EndReport(); }), -10);
    card.BeginReport();
    EXPECT_EQ(CodeOf([&] { card.BeginReport(); }), -10);
    // The type is fixed while a report is open, since the records already taken were gathered for
    // it.
    EXPECT_EQ(CodeOf([&] { card.SetReportType(TReportType::Journal); }), -1018);
    // EndReport reaches this through EndSystemReport, the step that Card forwards to Exchange.
    card.Exchange = [] { throw EErrorDrv(-2003); };
    EXPECT_EQ(CodeOf([&] { card.EndReport(); }), -2003);
    // A new report can begin, so the failed end did close the old one; otherwise this would be
    // -10, as above.
    EXPECT_EQ(CodeOf([&] { card.BeginReport(); }), 0);
}

TEST(CardReports, Journal) {
    Card card;
    card.Slip.SetCharLineLength(26);
    card.SetReportType(TReportType::Journal);
    card.RepTerminalID = "T1";
    card.RepTransTime = "9:05:00";
    card.RepSlipNumber = 12;
    card.RepCardNumber = "*5678";
    card.RepAuthCode = "A1";
    card.BeginReport();
    Add(card, TOperationType::CancelRefund, 30.5, "00");
    Add(card, TOperationType::Balance, 0, "05");
    card.EndReport();
    // The time gains a leading zero and the slip number is padded to five digits. No date was set,
    // so the default 01.01.2000 is printed. The balance record has no line with operation and sum.
    EXPECT_EQ(card.Slip.Text(),
              "    Журнал карт. опер.    \r\n"
              "       Терминал: T1       \r\n"
              "--------------------------\r\n"
              "01.01.2000 09:05:00 №00012\r\n"
              "ОТМЕНА ВОЗВРАТА  30.50 руб\r\n"
              "Карта:               *5678\r\n"
              "Код ответа:             00\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n"
              "01.01.2000 09:05:00 №00012\r\n"
              "Карта:               *5678\r\n"
              "Код ответа:             05\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n");
}

TEST(CardReports, TotalsCountApprovedRecordsAndStartFromZero) {
    Card card;
    card.SetReportType(TReportType::Totals);
    // The second round must give the same text as a single one: totals or slip lines left from the
    // first would show as doubled counts or repeated lines.
    for (int round = 0; round < 2; ++round) {
        card.BeginReport();
        Add(card, TOperationType::Payment, 100, "00");
        Add(card, TOperationType::Payment, 7, "05");
        Add(card, TOperationType::Refund, 30.5, "00");
        Add(card, TOperationType::CancelPayment, 0.1, "00");
        Add(card, TOperationType::CancelRefund, 2, "00");
        Add(card, TOperationType::Balance, 9, "00");
        card.EndReport();
    }
    // The result is 100 - 30.50 - 0.10 + 2 = 71.40: refunds and cancelled payments are taken off,
    // cancelled refunds added back. The refused 7 and the balance's 9 count neither in the sums
    // nor among the 4 records.
    EXPECT_EQ(card.Slip.Text(),
              " Итоги карт. опер.  \r\n"
              "     Терминал:      \r\n"
              "--------------------\r\n"
              "ОПЛАТ:           001\r\n"
              "          100.00 руб\r\n"
              "ВОЗВРАТОВ:       001\r\n"
              "           30.50 руб\r\n"
              "ОТМЕН ОПЛАТ:     001\r\n"
              "            0.10 руб\r\n"
              "ОТМЕН ВОЗВРАТОВ: 001\r\n"
              "            2.00 руб\r\n"
              "ИТОГО:           004\r\n"
              "           71.40 руб\r\n");
}

TEST(ServicePaymentReports, OnlyTheSystemReportEndsTheShift) {
    // EndOfShift does nothing but throw, so -2003 from EndReport proves that the shift was being
    // ended and 0 that it was not.
    struct Service : TMethodsServPayment {
        Service() : TMethodsServPayment(1) {}
        void SetOperationType(TOperationType) override {}
        void DoOnLineAuthorization() override {}
        void CreateSlip(int) override {}
        void EndOfShift() override { throw EErrorDrv(-2003); }
    } service;

    for (const auto& [type, code] : {std::pair{TReportType::System, -2003}, {TReportType::Journal, 0}}) {
        // On the second pass this also shows that the failed system report was closed.
        EXPECT_EQ(CodeOf([&] { service.AddToReport(); }), -10);
        service.SetReportType(type);
        service.BeginReport();
        service.AddToReport();
        EXPECT_EQ(CodeOf([&] { service.EndReport(); }), code);
    }
}
