/*
 * Runs protocol 15 of the driver against a folder of exchange files: the driver puts its request
 * into 00000005.REQ, a reaction chosen by the test supplies the text of 00000005.RSP, and an
 * approval leaves 00000005.ACK behind. Bank plays the other side and holds the arrangements and
 * checks for the shared failure table, while the UNICOMM fixture serves the tests of this protocol
 * alone. Acknowledgements reach Bank::Acks only through Taking. A reaction has to be set before
 * the operation that it answers. Request numbers rise by one within a fixture, so the order of
 * operations decides the expected texts.
 */
#include <chrono>
#include <thread>

#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// "ОДОБРЕНО" and "КАРТА ИЗЪЯТА" in code page 866.
const std::string kApproved = "\x8E\x84\x8E\x81\x90\x85\x8D\x8E";
const std::string kWithheld = "\x8A\x80\x90\x92\x80 \x88\x87\x9A\x9F\x92\x80";

// "SSSS" stands for the request's sequence number.
std::string Answer(const std::string& sequence = "SSSS", const std::string& code = "000",
                   const std::string& terminal = "00000005") {
    // Fields are parted by a slash and open with a two-digit number: 02 the till, 03 the request,
    // 08 the amount in hundredths, 11 the authorization code, 13 the response code, 15 and 16 the
    // date and time. A double slash ends the message. Any code but "000" also changes the text in
    // field 14.
    return "02" + terminal + "/03" + sequence + "/05" + kTestCard + "/08000000012345/11A1B2C3/13" + code + "/14" +
           (code == "000" ? kApproved : kWithheld) + "/1505.03.2024/1614.05.09//";
}

// The complete request expected for a sale, so a field that is added, dropped or moved shows up.
// The amount is twelve digits of hundredths: 123.45 becomes 000000012345.
std::string Payment(const std::string& sequence = "0001", const std::string& amount = "000000012345") {
    return "011/0200000005/03" + sequence + "/04" + kTestTrack + "/08" + amount + "/09810//";
}

// Joins the failure table's view of an outside system with the exchange through files. The file
// names are fixed, so they fit only while TerminalNumber is 5, which the driver pads to 00000005.
// The driver is held by reference and has to outlive this object.
class Bank : public OutsideSystem, public FolderClient {
public:
    explicit Bank(Driver& driver) : FolderClient(driver.PathAC(), "00000005.REQ", "00000005.RSP"), driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
        driver.SetProtocolSettings({{"TerminalNumber", "5"}});
    }

    // With the sequence number of the request that it answers.
    static Reaction Numbered(const std::string& answer) {
        // The text is copied into the closure because the reaction runs later, when the caller's
        // string may be gone. In "011/0200000005/030001" the number starts at index 17, after 3 +
        // 1 + 10 + 1 + 2 characters. A text without SSSS goes out unchanged.
        return [answer](const std::string& request) -> std::optional<std::string> {
            // "03" and four digits after the opening field and the till's.
            return StringReplaceAll(answer, "SSSS", request.substr(17, 4));
        };
    }
    // Hides the free function of the same name inside the class, which is why Arrange writes
    // ::Answer to build a text.
    void Answer(const std::string& answer) { React(Numbered(answer)); }

    void Arrange(Behaviour behaviour) override {
        // The acknowledgements of this operation alone.
        Acks.clear();
        // Behaviours that bring a readable reply to this very request get 30 seconds, so a slow
        // run does not end in a timeout. The others may have to wait the limit out; their 3
        // seconds are the Seconds of the table's rows.
        const bool answers = behaviour == Behaviour::Approves || behaviour == Behaviour::Refuses ||
                             behaviour == Behaviour::CutsAnswerShort;
        driver_.Set("ResponseTimeout", answers ? 30 : 3);
        switch (behaviour) {
            case Behaviour::Approves: return Answer(::Answer());
            case Behaviour::Refuses: return Answer(::Answer("SSSS", "025"));
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return StaySilent();
            // Before its response code.
            case Behaviour::CutsAnswerShort: return Answer(::Answer().substr(0, 60));
            // No field of it has a number: it names no till, and is passed over.
            case Behaviour::AnswersLate: return AnswerLate(Numbered(::Answer("SSSS", "025")));
            case Behaviour::AnswersGarbage: return Answer(std::string(300, '\xFE'));
        }
    }

    // The client takes each acknowledgement away.
    int Pay() override {
        return Taking([&] { return driver_.Sale(123.45, kTestTrack); });
    }
    // Collects the acknowledgement once the operation has returned, whatever its code, and deletes
    // the file so that the next operation's cannot be confused with it. Without a file, Acks stays
    // as it was. A test that expects an acknowledgement has to run its operation through here.
    int Taking(const std::function<int()>& operation) {
        const int code = operation();
        const std::string ack = driver_.PathAC() + "00000005.ACK";
        if (FileExists(ack)) {
            Acks.push_back(FileContent(ack));
            DeleteFileA(ack.c_str());
        }
        return code;
    }
    int MoneyRequests() const override { return Requests().size(); }
    std::string Received() const override { return Joined(Requests()); }
    // The till and the request number are fields of its own answer, which names the request it answers.
    bool CopiesNothing() override { return true; }
    void RemoveLeftovers() override { FolderClient::RemoveLeftovers(); }

    void CheckApproved() override {
        EXPECT_THAT(Requests(), ElementsAre(Payment()));
        EXPECT_THAT(Acks, ElementsAre("015/0200000005/030001//"));
        // Values reach the host in a form of their own: till 00000005 reads as 5, request 0001 as
        // slip 1, and the time 14.05.09 as 14:05:09. The one code in field 11 fills both AuthCode
        // and ReferenceNumber.
        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "A1B2C3"},    {"ReferenceNumber", "A1B2C3"},
            {"ResponseCode", "000"},   {"TransDate", "05.03.2024"},
            {"TransTime", "14:05:09"}, {"TerminalID", "5"},
            {"SlipNumber", "1"},       {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  "    ID терм.: 5     \r\n"
                  "\r\n"
                  "05.03.24 14:05:09   \r\n"
                  "              №00001\r\n"
                  "Карта №             \r\n"
                  "    ************5678\r\n"
                  "\r\n"
                  "ОПЛАТА    123.45 руб\r\n"
                  "\r\n"
                  "Код автор.:   A1B2C3\r\n"
                  "\r\n"
                  "ПОДПИСЬ КЛИЕНТА\r\n"
                  "  __________________\r\n"
                  "      Спасибо       \r\n");
        // Taking has already removed the acknowledgement, so a file found here would be a request
        // or an answer left behind. The answer kept in PathDB must show no more of the card than
        // its last four digits.
        EXPECT_THAT(FindFiles(driver_.PathAC() + "*"), IsEmpty());
        EXPECT_EQ(FileContent(driver_.PathDB() + "00000005.RSP"),
                  StringReplaceAll(::Answer("0001"), kTestCard, "************5678"));
    }

    void CheckRefused() override {
        // The description joins a text for code 025 with the bank's own words from field 14,
        // converted from code page 866. A refusal still gets a slip, but no acknowledgement.
        EXPECT_EQ(driver_.Description(), "Банк-эмитент требует изъять карту (025) КАРТА ИЗЪЯТА");
        EXPECT_THAT(driver_.GetText("TextStr"),
                    EndsWith("ОПЛАТА    123.45 руб\r\n\r\nОТКАЗАНО\r\n\r\nКОД ОТВЕТА       025\r\n"));
        EXPECT_THAT(Acks, IsEmpty());
    }

    std::vector<std::string> Acks;

private:
    Driver& driver_;
};

// Garbage ends as silence does, with -2004 after 3 seconds, because it is passed over and the wait
// goes on. An answer cut before its response code still names this till and request, so it ends in
// -10000 instead. An absent client gives -2003, and no request counts as sent.
const ProtocolData kUNICOMM{
    .Protocol = 15,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10047},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 3},
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 3},
              {Behaviour::CutsAnswerShort, -10000},
              {.Does = Behaviour::AnswersGarbage, .Code = -2004, .Seconds = 3},
              {.Does = Behaviour::AnswersLate, .Code = -2004, .Seconds = 3}},
    .ChangedSettings = {{"TerminalNumber", "77"}},
    .FormCaption = "Параметры АС \"UNICOMM\"",
    // A refund for which the host read no card goes out with none, and the bank refuses it.
    .WithoutCard = {{.Type = 1, .Code = -10047, .Answer = Behaviour::Refuses}},
};

// The driver is declared first because the bank's constructor already uses it, and members are
// built in the order of their declaration.
class UNICOMM : public Test {
protected:
    Driver driver{15};
    Bank bank{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(UNICOMM, kUNICOMM);
JOIN_CALLS_DURING_WAITS(UNICOMM, kUNICOMM);

TEST_F(UNICOMM, ReversalsNameThePaymentsCode) {
    // The rows share one fixture, so their order gives the numbers 0001 to 0003. A refund and a
    // cancelled payment go out as 013 with the payment's code in field 11. Cancelling a refund
    // goes out as 011, like a payment, and leaves that field out even though a reference is set.
    const struct {
        int Operation;
        const char *Request, *Title;
    } cases[] = {
        {1, "013/0200000005/030001/04%s/08000000001000/09810/11A1B2C3//", "ВОЗВРАТ "},
        {2, "013/0200000005/030002/04%s/08000000001000/09810/11A1B2C3//", "ОТМЕНА ОПЛАТЫ"},
        {3, "011/0200000005/030003/04%s/08000000001000/09810//", "ОТМЕНА ВОЗВРАТА"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Title);
        bank.Answer(Answer());
        ASSERT_EQ(bank.Taking([&] {
            return driver.Authorize(row.Operation, 10, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", "A1B2C3"}});
        }),
                  0);
        EXPECT_EQ(bank.Requests().back(), Format(row.Request, kTestTrack));
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), row.Operation != 3);
        EXPECT_THAT(driver.Slip(), Contains(StartsWith(row.Title)));
    }
}

TEST_F(UNICOMM, AnAnswerForAnotherTillOrRequestIsPassedOver) {
    // Also one that does not read to its end, but names another till.
    for (const std::string& foreign :
         {Answer("0001", "025", "00000006"), Answer("0001", "000"), "0200000006/030003/13000/08abc/11A1B2C3//"s}) {
        // The payments here are 0001, 0002 and 0003. The first foreign answer has the right number
        // but till 6, the second the right till but an earlier number, and the third the right
        // number with till 6 and an unreadable amount. Either mismatch alone must be enough.
        bank.RemoveLeftovers();
        const std::string answer = driver.PathAC() + "00000005.RSP";
        // Both answers use the same file name. Waiting until the driver has taken the foreign one
        // away keeps the proper one from overwriting it unread.
        bank.React([&](const std::string& request) -> std::optional<std::string> {
            WriteStrToFile(answer, foreign);
            while (FileExists(answer)) std::this_thread::sleep_for(50ms);
            // Its own sequence number, "03" and four digits after the opening field and the till's.
            return Answer(request.substr(17, 4), "000");
        });
        driver.Set("ResponseTimeout", 30);
        EXPECT_EQ(bank.Pay(), 0) << driver.Description();
        EXPECT_EQ(driver.GetText("ResponseCode"), "000");
    }
    EXPECT_THAT(bank.Acks,
                ElementsAre("015/0200000005/030001//", "015/0200000005/030002//", "015/0200000005/030003//"));
    EXPECT_THAT(FindFiles(driver.PathDB() + "00000005.RSP.late-*"), SizeIs(3)) << "Each is kept";

    // Without ours, nothing of the other one's shows.
    bank.React([&](const std::string&) -> std::optional<std::string> {
        // This payment is request 0004, so an answer to 0001 is passed over until the time runs
        // out. Its amount would read as 999.99 and its code as 025, and neither may reach the
        // host.
        WriteStrToFile(driver.PathAC() + "00000005.RSP", StringReplaceAll(Answer("0001", "025"), "12345", "99999"));
        return std::nullopt;
    });
    driver.Set("ResponseTimeout", 3);
    EXPECT_EQ(bank.Pay(), -2004);
    EXPECT_EQ(driver.GetText("ResponseCode"), "") << "the last operation's";
    EXPECT_EQ(driver.GetFloat("Sum"), 123.45);
}

// A separator would end its field early or add one, and a field cut short would name another payment or till.
TEST_F(UNICOMM, WhatAFieldCannotCarryNeverGoesOut) {
    EXPECT_EQ(driver.Sale(1, kTestCard + "=2708/101"), -1007);
    // One reference holds the separator; the other has seven characters, one more than A1B2C3.
    for (const char* reference : {"A1/2", "A1B2C3X"}) {
        EXPECT_EQ(driver.Authorize(2, 1, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", reference}}), -1012);
    }
    EXPECT_EQ(driver.Authorize(0, 1, {{"DataTrack2", kTestTrack}, {"Currency", "8/0"}}), -1031);
    // The till's field has eight digits: 100000000 needs nine, and a minus sign is no digit.
    for (const char* terminal : {"100000000", "-1"}) {
        driver.SetProtocolSettings({{"TerminalNumber", terminal}});
        EXPECT_EQ(driver.Sale(1, kTestTrack), -1032) << terminal;
    }
    EXPECT_THAT(bank.Requests(), IsEmpty());
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
}

// An approval stands even where the client has not yet removed the acknowledgement of an answer before it.
TEST_F(UNICOMM, AnAcknowledgementLeftBehindDoesNotUndoTheApproval) {
    // The old acknowledgement appears while the payment is already under way, so clearing the
    // folder beforehand would not help. The one collected afterwards must name 0001, which shows
    // that the driver replaced the one for 9999.
    bank.React([&](const std::string& request) -> std::optional<std::string> {
        WriteStrToFile(driver.PathAC() + "00000005.ACK", "015/0200000005/039999//");
        return Answer(request.substr(17, 4));
    });
    EXPECT_EQ(bank.Pay(), 0) << driver.Description();
    EXPECT_THAT(bank.Acks, ElementsAre("015/0200000005/030001//"));
}

TEST_F(UNICOMM, AnAnswerThatDoesNotReadNeverApproves) {
    // Reading breaks at 08abc, and the response code before it decides. An approval that breaks
    // off is not believed and gives -2000, a refusal keeps its own code, and with no response code
    // read yet the result is -10000.
    const struct {
        std::string Answer;
        int Code;
    } cases[] = {
        {"0200000005/03SSSS/13000/08abc/11A1B2C3//", -2000},
        {"0200000005/03SSSS/13025/08abc//", -10047},
        {"0200000005/03SSSS/08abc/13000//", -10000},
    };
    for (const auto& row : cases) {
        bank.Answer(row.Answer);
        if (row.Code <= -10000) driver.Operator.Expect("").Press("ОК");
        EXPECT_EQ(bank.Pay(), row.Code) << row.Answer;
        EXPECT_EQ(driver.GetText("AuthCode"), "");
    }
    EXPECT_THAT(bank.Acks, IsEmpty());
}

TEST_F(UNICOMM, ASlipPrintsADateThatDoesNotReadAsItStands) {
    // Only the date and time change, so the approval itself stays. Readable ones would print as
    // 05.03.24 14:05:09.
    bank.Answer(StringReplaceAll(Answer(), "/1505.03.2024/1614.05.09", "/152024-03-05/1614h05"));
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_THAT(driver.Slip(), Contains(StartsWith("2024-03-05 14h05")));
}

TEST_F(UNICOMM, TotalsArePaymentsLessRefunds) {
    const auto record = [](int operation, double sum, const char* code) {
        return Driver::Properties{
            {"RepOperationType", operation}, {"RepSum", sum}, {"RepResponseCode", code}, {"RepTerminalID", "5"}};
    };
    // The approved payments make 100.1 + 0.2 = 100.30, and the refund of 30 leaves 70.30. The
    // payment with code 025 and the record of operation 2 enter neither sums nor counts, so the
    // last count is 2 + 1 = 3.
    EXPECT_EQ(driver.Report(2, {record(0, 100.1, "000"), record(1, 30, "000"), record(0, 5, "025"), record(2, 7, "000"),
                                record(0, 0.2, "000")}),
              0);
    EXPECT_EQ(driver.GetText("TextStr"),
              " Итоги карт. опер.  \r\n"
              "    Терминал: 5     \r\n"
              "--------------------\r\n"
              "ОПЛАТ:           002\r\n"
              "          100.30 руб\r\n"
              "ВОЗВРАТОВ:       001\r\n"
              "           30.00 руб\r\n"
              "ИТОГО:           003\r\n"
              "           70.30 руб\r\n");
}
