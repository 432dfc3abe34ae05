/*
 * Runs the driver's protocol 8 against a local TCP server that plays the bank, and checks the
 * frames sent, the results, the slip, the log and the settings left behind. Bank points a Driver
 * at that server and scripts the next exchange with Expect; the driver then runs an operation, and
 * Exchanges tells what the server saw. Taken and Request bring a real request and an expected one
 * to the same form, as the moment differs from run to run. The shared tables reach Bank through
 * kPULSSAEMV. The message number stays in the driver's settings, so rows can depend on those
 * before them.
 */
#include <chrono>

#include "common/rtl/Format.h"
#include "tests/standins/PulsarFrames.h"
#include "tests/standins/PulsarServer.h"
#include "tests/standins/SerialLine.h"
#include "tests/standins/TcpClient.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HostTimer.h"
#include "tests/support/WaitTable.h"

using namespace testing;
using pulsar::Field;
using pulsar::Frame;

namespace {

constexpr int kProtocol = 8;
enum { kSale, kRefund, kCancelSale, kCancelRefund };

// Three parts joined by commas: fields 0x0D, 0x00 and 0x0E of an approval. The driver builds this
// string from the answer, and a later refund or cancellation sends its first and last parts back
// as 0x0D and 0x0E.
const std::string kKey = "123456,12345,000000001234";
// Holds nothing but field 0x19. The driver acknowledges it and goes on waiting, so it settles
// nothing about the payment.
const std::string kWait = Frame(Field(0x19, "21"));
// Two entries parted by ~, each with a tag, a caption and a value parted by ^. The second has no
// caption, so its slip line begins with the tag instead: "0xE1            Visa".
const std::string kSlipFields = "0xDF^Терминал^00012345~0xE1^^Visa";
// The SlipHeader set by Bank, centred in the slip's 20 columns: six spaces, seven letters, seven
// spaces.
constexpr char kHeader[] = "      МАГАЗИН       \r\n";

// The request with its moment, which is the driver's present one, as "NOW" and without its CRC, which must be right.
std::string Taken(const std::string& request) {
    // Five bytes are the least a frame can have: the start byte, two of length and two of CRC.
    // Anything shorter comes back as it is and fails in the caller's comparison.
    if (request.size() < 5) return request;
    const std::string body = request.substr(0, request.size() - 2);
    EXPECT_EQ(pulsar::WithCrc(body), request) << "CRC";
    // The size is given because the last byte is zero and would otherwise end the string early.
    // The bytes are tag 0x15 and length 14, low byte first.
    const std::string tag = std::string("\x15\x0E\x00", 3);
    const size_t at = body.find(tag);
    if (at == std::string::npos) return body;
    const std::string moment = body.substr(at + 3, 14);
    EXPECT_EQ(moment.find_first_not_of("0123456789"), std::string::npos) << moment;
    // Drops 17 bytes, three of tag and length and fourteen digits, and puts the marker field in
    // their place. The frame's own L is left alone and still counts the real moment, which is why
    // Request has to correct its L.
    return body.substr(0, at) + Field(0x15, "NOW") + body.substr(at + 17);
}

// A request as Taken shows it: the service block, then the fields; L counts the real moment.
std::string Request(const std::string& fields) {
    const std::string frame = pulsar::EmvFrame(fields);
    std::string body = frame.substr(0, frame.size() - 2);
    // The frame was built with "NOW", three characters where the real moment has fourteen, hence
    // 11 more. The casts to unsigned char keep a byte of 0x80 or above from turning negative. An L
    // of 289 becomes 300 and is stored as 44 and 1.
    const size_t length = (static_cast<unsigned char>(body[1]) | static_cast<unsigned char>(body[2]) << 8) + 11;
    body[1] = static_cast<char>(length % 256);
    body[2] = static_cast<char>(length / 256);
    return body;
}

// The fields that close each expected request. The last two values are the TerminalID and
// MerchNumber that Bank's constructor sets, so they must change together.
std::string Tail(const std::string& opCode, const std::string& msgNumber = "0") {
    return Field(0x15, "NOW") + Field(0x19, opCode) + Field(0x1A, msgNumber) + Field(0x1B, "00000001") +
           Field(0x1C, "000000000000042");
}

// The amount goes out in hundredths without a separator, 123.45 as "12345". The message number is
// 0 because a new driver has counted no exchange yet.
const std::string kSaleRequest = Request(Field(0x00, "12345") + Field(0x04, "810") + Field(0x08, "3") + Tail("1"));

// The parameter closes the frame. By default it is field 0x09 with "0", which gives a slip with
// signature lines; "1" prints the PIN line instead. The spaces after the value of 0x0E are there
// to be trimmed, as kKey has none. Field 0x1B differs from the terminal number in the request, so
// a check can tell which of the two the driver reports.
std::string Approval(const std::string& more = Field(0x09, "0")) {
    return Frame(Field(0x00, "12345") + Field(0x06, "20240305140509") + Field(0x0A, "427638******5678") +
                 Field(0x0D, "123456") + Field(0x0E, "000000001234  ") + Field(0x0F, "00") + Field(0x17, "42") +
                 Field(0x1B, "T0000001") + Field(0x1C, "M123") + Field(0x27, "1") + Field(0x5A, kSlipFields) + more);
}

// Field 0x27 becomes the code in the description and in ResponseCode, 0x13 the text, and 0x0F the
// second half of the slip's "05,E5".
const std::string kRefusal =
    Frame(Field(0x00, "12345") + Field(0x0F, "E5") + Field(0x13, "Отказ эмитента") + Field(0x27, "05"));

// One object is both the tables' view of the outside world and the TCP server itself. Its
// constructor writes the server's port into the driver's settings, so a Bank has to exist before
// the driver's first operation.
class Bank : public OutsideSystem, public PulsarServer {
public:
    explicit Bank(Driver& driver) : driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
        // UsePinPad 0 keeps the bridge to the pad out of play, so only the tests that switch it on
        // need a serial line. The 2 seconds of PacketTimeOut bound the rows in which no answer
        // comes; tests with slower exchanges raise it.
        driver.SetProtocolSettings({{"ServerIP", "127.0.0.1"},
                                    {"KKMPort", std::to_string(Port())},
                                    {"UsePinPad", "0"},
                                    {"PacketTimeOut", "2"},
                                    {"ENQTimeOut", "1"},
                                    {"ENQCount", "2"},
                                    {"TerminalID", "00000001"},
                                    {"MerchNumber", "000000000000042"}});
    }

    void Arrange(Behaviour behaviour) override {
        // Written on every call, so that a row after IsAbsent gets the real port back. With port 1
        // the driver finds no server and no exchange begins.
        driver_.SetProtocolSettings({{"KKMPort", behaviour == Behaviour::IsAbsent ? "1" : std::to_string(Port())}});
        const std::string approval = Approval();
        switch (behaviour) {
            case Behaviour::Approves: return Expect({.Answers = {approval}});
            case Behaviour::Refuses: return Expect({.Answers = {kRefusal}});
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return Expect({});
            case Behaviour::CutsAnswerShort: return Expect({.Answers = {approval.substr(0, 20)}, .Hangs = true});
            // Its CRC is right, but its first field reaches past the end.
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            // The first field's length bytes, FE FE, read as 65278, while only 297 bytes follow
            // them.
            case Behaviour::AnswersGarbage: return Expect({.Answers = {Frame(std::string(300, '\xFE'))}});
        }
    }

    int Pay() override { return driver_.Authorize(kSale, 123.45); }
    int MoneyRequests() const override { return Requests(); }

    // Holds for exactly one approved sale on a new driver: the request carries message number 0,
    // the stored number is 1 afterwards, and the slip prints that new number as "Операция №
    // 00001".
    void CheckApproved() override {
        const std::vector<Seen> seen = Exchanges();
        ASSERT_THAT(seen, SizeIs(1));
        ASSERT_THAT(seen[0].Requests, SizeIs(1));
        EXPECT_EQ(Taken(seen[0].Requests[0]), kSaleRequest);
        // The driver acknowledges the answer once and then closes the exchange with EOT, which the
        // server records apart from the replies.
        EXPECT_EQ(seen[0].Replies, std::string{kACK});
        EXPECT_EQ(seen[0].Tail, std::string{kEOT});

        // Most values come out of the answer. The moment 20240305140509 is split into a date and a
        // time, and the card number is masked further, so that of 427638******5678 only the last
        // four digits stay.
        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "123456"},      {"ReferenceNumber", kKey}, {"CardNumber", "************5678"},
            {"TransDate", "05.03.2024"}, {"TransTime", "14:05:09"}, {"MsgNumber", "42"},
            {"TerminalID", "T0000001"},  {"ResponseCode", "1"},     {"AuthState", "0"},
            {"AuthorizationType", "4"},  {"Sum", "123,45"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        // The terminal number printed is the one from the settings, although the property checked
        // above is the answer's T0000001. The reference line leaves out the middle part of the
        // key; the remaining 6 + 2 + 12 characters just fill the 20 columns.
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  " ID терм.: 00000001 \r\n"
                  "\r\n"
                  "  Операция № 00001  \r\n"
                  "Время проц.центра:  \r\n"
                  "   05.03.24 14:05:09\r\n"
                  "Номер карты:        \r\n"
                  "    ************5678\r\n"
                  "\r\n"
                  "Терминал    00012345\r\n"
                  "0xE1            Visa\r\n"
                  "\r\n"
                  "ОПЛАТА    123.45 руб\r\n"
                  "\r\n"
                  "      ОДОБРЕНО      \r\n"
                  "\r\n"
                  "Код авторизации:    \r\n"
                  "              123456\r\n"
                  "Ссыл. номер:        \r\n"
                  "123456,,000000001234\r\n"
                  "КОД ОТВЕТА      1,00\r\n"
                  "\r\n"
                  "ПОДПИСЬ КАССИРА\r\n"
                  "  __________________\r\n"
                  "\r\n"
                  "ПОДПИСЬ КЛИЕНТА\r\n"
                  "  __________________\r\n"
                  "      Спасибо       \r\n");
        EXPECT_EQ(driver_.ProtocolSettings().Value("MsgNumberECR"), "1");
    }

    // The refusal's text stands where an approval has its mark, and the slip ends with the
    // response code, without signatures or footer.
    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Отказ эмитента (05)");
        EXPECT_THAT(driver_.GetText("TextStr"), EndsWith("ОПЛАТА    123.45 руб\r\n"
                                                         "\r\n"
                                                         "   Отказ эмитента   \r\n"
                                                         "\r\n"
                                                         "КОД ОТВЕТА     05,E5\r\n"));
        // The server counted the refused message too.
        EXPECT_EQ(driver_.ProtocolSettings().Value("MsgNumberECR"), "1");
    }

private:
    Driver& driver_;
};

// Failures of the link give -2007 and a refusal by the bank -10000. An absent server must see no
// request, and a silent one costs the 2 seconds of PacketTimeOut that Bank sets. PINPadProps is a
// list within one setting, each of its entries closed by the character \2.
const ProtocolData kPULSSAEMV{
    .Protocol = kProtocol,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2007, .MoneyRequests = 0},
              {.Does = Behaviour::StaysSilent, .Code = -2007, .Seconds = 2},
              {Behaviour::CutsAnswerShort, -2007},
              {Behaviour::AnswersGarbage, -2007}},
    .ChangedSettings = {{"ServerIP", "10.1.2.3"},
                        {"KKMPort", "4040"},
                        {"TerminalPort", "4041"},
                        {"PacketTimeOut", "60"},
                        {"ASKTimeOut", "7"},
                        {"NAKCount", "4"},
                        {"ENQTimeOut", "2"},
                        {"ENQCount", "6"},
                        {"TerminalID", "T1"},
                        {"MerchNumber", "M1"},
                        {"MsgNumberECR", "17"},
                        {"UsePinPad", "0"},
                        {"TypeAddText", "1"},
                        {"CancelAddTrans", "9"},
                        {"PINPadProps", "PortNumber=3\2PortSpeed=3\2PortStopBits=2\2PortDataBits=2\2PortParity=1\2"}},
    .FormCaption = "Параметры АС \"INPAS PULSAR EMV\"",
};

class PULSSAEMV : public Test {
protected:
    // Declared before bank, which writes the driver's settings while being built and keeps a
    // reference to it. Members are destroyed in reverse order, so the reference holds to the end.
    Driver driver{kProtocol};
    Bank bank{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(PULSSAEMV, kPULSSAEMV);
// The extra parentheses keep the preprocessor from splitting the argument at the commas inside the
// braces. The time-out is raised from 2 to 5 seconds to leave room for the delayed answer. The
// cast holds because Connect in kPULSSAEMV makes nothing but a Bank.
JOIN_WAIT_TABLE(PULSSAEMV, (SlowAnswer{kPULSSAEMV, [](Driver& driver, OutsideSystem& bank, DWORD ms) {
                                           driver.SetProtocolSettings({{"PacketTimeOut", "5"}});
                                           static_cast<Bank&>(bank).AnswerLastAfter(ms);
                                       }}));
JOIN_CALLS_DURING_WAITS(PULSSAEMV, kPULSSAEMV);

namespace {

// Moves on by one character after a hit, so overlapping hits count too: "aa" occurs twice in
// "aaa". The tests use it on the driver's log, which keeps growing during a test, and so compare
// running totals.
size_t Count(const std::string& text, std::string_view part) {
    size_t count = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) ++count;
    return count;
}

}  // namespace

// The order of the rows matters: each approved operation raises the message number, so the
// requests carry 0, 1, 2 and 3. A cancellation with code 4 names the kind of the earlier operation
// in field 0x22, "1" for a sale and "29" for a refund. CancelAddTrans decides whether a cancelled
// refund goes that way, as with 9, or with code 1, as with 0.
TEST_F(PULSSAEMV, RefundsAndCancellationsNameTheEarlierTransaction) {
    const std::string named = Field(0x0D, "123456") + Field(0x0E, "000000001234");
    const std::string head = Field(0x00, "12345");
    const std::string card = Field(0x04, "810") + Field(0x08, "3");
    const struct {
        int Operation;
        const char* CancelAddTrans;
        std::string Fields;
    } cases[] = {
        {kRefund, "0", head + card + named + Tail("29", "0")},
        {kCancelSale, "0", head + Field(0x01, "12345") + card + named + Tail("4", "1") + Field(0x22, "1")},
        // Sent as a payment, which names nothing.
        {kCancelRefund, "0", head + card + Tail("1", "2")},
        {kCancelRefund, "9", head + Field(0x01, "12345") + card + named + Tail("4", "3") + Field(0x22, "29")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(Format("%d under %s", row.Operation, row.CancelAddTrans));
        driver.SetProtocolSettings({{"CancelAddTrans", row.CancelAddTrans}});
        bank.Expect({.Answers = {Approval()}});
        ASSERT_EQ(driver.Authorize(row.Operation, 123.45, {{"ReferenceNumber", kKey}}), 0) << driver.Description();
        // The flag has to agree with the request: true exactly when the row's fields name the
        // earlier transaction.
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), std::string(row.Fields).find(named) != std::string::npos);
        ASSERT_THAT(bank.Exchanges().back().Requests, SizeIs(1));
        EXPECT_EQ(Taken(bank.Exchanges().back().Requests[0]), Request(row.Fields));
        EXPECT_EQ(driver.GetText("ReferenceNumber"), kKey);
    }
}

TEST_F(PULSSAEMV, TheHostsTimersRunBetweenThePollsAndMeetARunningOperation) {
    // Holding the answer back for 1500 ms gives time for about 30 ticks of 50 ms; asking for ten
    // leaves room for a slow machine. Each tick calls into the driver while the sale is still
    // running and must get -10, and the server must still see a single request.
    bank.Expect({.Answers = {Approval()}, .PauseMs = 1500});
    // Declared before the timer, whose callback fills it, so that it outlives the timer.
    std::vector<int> codes;
    const HostTimer timer(50, [&] { codes.push_back(driver.Call("OnLineAuthorization")); });
    EXPECT_EQ(driver.Sale(123.45, kTestTrack), 0) << driver.Description();
    EXPECT_THAT(codes, AllOf(SizeIs(Ge(10u)), Each(-10)));
    EXPECT_EQ(bank.Requests(), 1);
}

TEST_F(PULSSAEMV, AcknowledgementsAndRepeats) {
    std::string damaged = Approval();
    // Byte 10 is the last digit of the amount, behind the start byte, two bytes of L and three of
    // the field's head, so "12345" becomes "12344". All lengths still fit, and only the CRC gives
    // the damage away.
    damaged[10] ^= 1;
    // NAKCount counts the sends of a request, the first one included: with 3, a request NAKed each
    // time goes out three times, and with 0 it does not go out at all. It also limits the NAKs for
    // damaged answers, so 2 lets two go out before the exchange is given up. Replies holds what
    // the driver sends back before the closing EOT.
    const struct {
        const char* Name;
        const char* NAKCount;
        PulsarServer::Script Script;
        int Code;
        size_t Requests;
        std::string Replies;
    } cases[] = {
        {"a NAKed request is sent again", "3", {.RequestReplies = {kNAK, kACK}, .Answers = {Approval()}}, 0, 2, {kACK}},
        {"a request NAKed each time", "3", {.RequestReplies = {kNAK, kNAK, kNAK}}, -2007, 3, ""},
        {"no request at all", "0", {.RequestReplies = "", .Answers = {Approval()}}, 0, 0, {kACK}},
        {"a damaged answer is asked again", "3", {.Answers = {damaged, Approval()}}, 0, 1, {kNAK, kACK}},
        {"an answer damaged each time", "2", {.Answers = {damaged, damaged, damaged}}, -2007, 1, {kNAK, kNAK}},
        // Each pause is longer than half the time-out, so the answer comes after the first time-out.
        {"a wait message restarts the time-out",
         "3",
         {.Answers = {kWait, Approval()}, .PauseMs = 1200},
         0,
         1,
         {kACK, kACK}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        driver.SetProtocolSettings({{"NAKCount", row.NAKCount}});
        // Read anew for each row, because successful rows raise the number for those after them.
        const auto before = driver.ProtocolSettings().Value("MsgNumberECR");
        bank.Expect(row.Script);
        EXPECT_EQ(driver.Authorize(kSale, 123.45), row.Code) << driver.Description();
        const PulsarServer::Seen seen = bank.Exchanges().back();
        ASSERT_THAT(seen.Requests, SizeIs(row.Requests));
        // A repeat must be the same message with the same number; only the moment, which Taken
        // masks, may differ. When nothing was sent the loop does not run, so Requests[0] is not
        // touched.
        for (const std::string& request : seen.Requests) EXPECT_EQ(Taken(request), Taken(seen.Requests[0]));
        // The end of the exchange, whatever came before.
        EXPECT_EQ(seen.Replies + seen.Tail, row.Replies + kEOT);
        // A failed exchange is not counted.
        EXPECT_EQ(driver.ProtocolSettings().Value("MsgNumberECR") == before, row.Code != 0);
    }
}

// Once the server has given its verdict, an ACK that cannot reach it changes nothing; a wait message is no verdict.
TEST_F(PULSSAEMV, AVerdictStandsWhenItsAcknowledgementCannotGoOut) {
    const struct {
        const char* Name;
        std::string Answer;
        int Code;
    } cases[] = {
        {"an approval", Approval(), 0},
        {"a refusal", kRefusal, -10000},
        {"a wait message", kWait, -2007},
    };
    constexpr char kUnacknowledged[] = "Сервер Pulsar EMV: Подтверждение (ACK) не отправлено, ответ сервера в силе";
    // The log is not cleared between rows, so the expected count is a running total: 1 after the
    // approval, 2 after the refusal and still 2 after the wait message.
    size_t verdicts = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        bank.Expect({.Answers = {row.Answer}, .Aborts = true});
        // Set before the call, because the refusal's message box comes up while Authorize is still
        // running.
        if (row.Code == -10000) driver.Operator.Expect("Отказ эмитента (05)").Press("ОК");
        EXPECT_EQ(driver.Authorize(kSale, 123.45), row.Code) << driver.Description();
        EXPECT_EQ(bank.Exchanges().back().Replies, "");
        if (row.Code != -2007) {
            ++verdicts;
            EXPECT_EQ(driver.GetText("ResponseCode"), row.Code == 0 ? "1" : "05");
        }
        EXPECT_EQ(Count(driver.Log(), kUnacknowledged), verdicts);
    }
}

TEST_F(PULSSAEMV, TheBridgeCarriesThePadsBytesAndRefusesAStranger) {
    constexpr int kSales = 2;
    std::string padGot;
    // Plays the pad: for each sale it takes the seven bytes of the request and answers with seven.
    // The last Read gathers whatever else arrives, so bytes passed on from the stranger, or a
    // request sent twice, would show up in padGot.
    SerialLine pad([&](SerialLine::Connection& line) {
        for (int sale = 0; sale < kSales; ++sale) {
            padGot += line.Read(7);
            line.Write("\x06PADANS");
        }
        padGot += line.Read(65536);
    });
    const int terminalPort = FreePort();
    // Twenty seconds outlast the two reads in Meanwhile, which may take up to 5 seconds each.
    driver.SetProtocolSettings({{"UsePinPad", "1"},
                                {"PacketTimeOut", "20"},
                                {"TerminalPort", std::to_string(terminalPort)},
                                {"PINPadProps", Format("PortNumber=%d\2", pad.Number())}});
    // The second sale listens again where the first has just closed its connections.
    for (int sale = 0; sale < kSales; ++sale) {
        SCOPED_TRACE(sale);
        // An empty optional does not equal "", so the checks below also fail if Meanwhile never
        // runs.
        std::optional<std::string> strangerGot, serverGot;
        // Lives outside the lambda, so that this end is still open after the sale and can see the
        // bridge close the connection.
        TcpSocket server;
        bank.Expect({.Meanwhile =
                         [&] {
                             // Another loopback address plays a foreign host, while the connection
                             // after it comes from the ServerIP in the settings. The stranger goes
                             // first, so the server's success also shows that a refused connection
                             // does not stop the bridge from listening.
                             const TcpSocket stranger = ConnectFrom("127.0.0.2", terminalPort);
                             Send(stranger, "STRANGER");
                             strangerGot = ReadWithin(stranger, 1, 5000);
                             // Kept until the bridge closes it.
                             server = ConnectFrom("127.0.0.1", terminalPort);
                             Send(server, "\x02PADREQ");
                             serverGot = ReadWithin(server, 7, 5000);
                         },
                     .Answers = {Approval()}});
        EXPECT_EQ(driver.Authorize(kSale, 123.45), 0) << driver.Description();
        // Closed at once, unread.
        EXPECT_EQ(strangerGot, "");
        EXPECT_EQ(serverGot, "\x06PADANS");
        EXPECT_EQ(ReadWithin(server, 1, 5000), "") << "The bridge keeps its connection after the sale";
    }
    // Ends the pad's last Read. Until then the pad's callback may still add to padGot, so the
    // comparison comes after it.
    pad.Unplug();
    EXPECT_EQ(padGot, "\x02PADREQ\x02PADREQ");
    EXPECT_THAT(driver.Log(), HasSubstr("Отклонено соединение с адреса 127.0.0.2"));
}

TEST_F(PULSSAEMV, ABridgeThatCannotStartFailsAndTheLinkStillCloses) {
    SerialLine pad;
    const int terminalPort = FreePort();
    // Holds the port for the whole test, so the bridge cannot listen there and fails with 10048,
    // address already in use. The address members left out are zero, which binds all interfaces.
    TcpSocket taken(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(terminalPort)};
    ASSERT_EQ(bind(taken.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    listen(taken.Get(), 1);
    // The port is taken in both rows, yet the first one ends with the serial device's -3: that
    // device is opened before the bridge listens.
    const struct {
        int PortNumber;
        int Code;
        const char* Description;
    } cases[] = {
        // The serial device's own failure.
        {33, -3, "Порт недоступен ("},
        {pad.Number(), -2007, "Ошибка связи с сервером (10048 "},
    };
    // Counts the operations that have ended, as each must add one line of either kind to the log.
    // The increment stands in the last check, so both lines are compared with the same number.
    for (size_t ended = 1; const auto& row : cases) {
        SCOPED_TRACE(row.PortNumber);
        driver.SetProtocolSettings({{"UsePinPad", "1"},
                                    {"TerminalPort", std::to_string(terminalPort)},
                                    {"PINPadProps", Format("PortNumber=%d\2", row.PortNumber)}});
        EXPECT_EQ(driver.Authorize(kSale, 123.45), row.Code);
        EXPECT_THAT(driver.Description(), StartsWith(row.Description));
        // The bridge starts before the driver turns to the server, so its failure leaves no
        // exchange there.
        EXPECT_THAT(bank.Exchanges(), IsEmpty());
        EXPECT_EQ(Count(driver.Log(), "Сервер ПИН-пада: COM-порт успешно закрыт. Сервер закрыт."), ended);
        EXPECT_EQ(Count(driver.Log(), "Сервер Pulsar EMV: Закрываем и разрушаем полосу прогресса"), ended++);
    }
}

TEST_F(PULSSAEMV, AnInvitationWaitOfAThousandOrMoreIsInMilliseconds) {
    driver.SetProtocolSettings({{"ENQTimeOut", "1500"}, {"ENQCount", "1"}});
    bank.Expect({.Invites = false});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(driver.Authorize(kSale, 123.45), -2007);
    EXPECT_EQ(driver.Description(), "Ошибка связи с сервером (Не удалось установить соединение)");
    // The lower bound allows 100 ms for coarse timers. The upper one is far below the 1500 seconds
    // that the same value would mean if it were read as seconds, as Bank's 1 is.
    EXPECT_THAT(std::chrono::steady_clock::now() - start,
                AllOf(Ge(std::chrono::milliseconds(1400)), Le(std::chrono::seconds(5))));
    // The request goes out only after the server's invitation, so without one nothing is sent.
    EXPECT_EQ(bank.Requests(), 0);
}

TEST_F(PULSSAEMV, SlipsInBothLayouts) {
    const std::string pinEntered = Field(0x09, "1");
    // With TypeAddText 1 the slip is the text of field 0x5A between header and footer; with 0 the
    // driver lays out its own. The last row shows what absent fields leave: a moment of 01.01.00,
    // an empty card line, "123456,," and "1,". Its text of 25 characters is broken at a space to
    // fit 20 columns. It prints number 00003 because the two sales before it were counted, so the
    // rows cannot change places.
    const struct {
        const char* Name;
        const char* TypeAddText;
        std::string Answer;
        std::string Slip;
    } cases[] = {
        {"the host's lines alone", "1", Approval(),
         "      МАГАЗИН       \r\n"
         "Терминал    00012345\r\n"
         "0xE1            Visa\r\n"
         "\r\n"
         "      Спасибо       \r\n"},
        // Ends as the approval of the table of failures but for its signatures.
        {"a PIN instead of signatures", "0", Approval(pinEntered),
         "123456,,000000001234\r\n"
         "КОД ОТВЕТА      1,00\r\n"
         "\r\n"
         "     ПИН ВВЕДЕН     \r\n"
         "      Спасибо       \r\n"},
        {"the host's text, and no moment", "0",
         Frame(Field(0x0D, "123456") + Field(0x13, "ОДОБРЕНО БАНКОМ ЭМИТЕНТОМ") + Field(0x27, "1") + pinEntered),
         "      МАГАЗИН       \r\n"
         " ID терм.: 00000001 \r\n"
         "\r\n"
         "  Операция № 00003  \r\n"
         "Время проц.центра:  \r\n"
         "   01.01.00 00:00:00\r\n"
         "Номер карты:        \r\n"
         "\r\n"
         "\r\n"
         "ОПЛАТА    123.45 руб\r\n"
         "\r\n"
         "  ОДОБРЕНО БАНКОМ   \r\n"
         "     ЭМИТЕНТОМ      \r\n"
         "\r\n"
         "Код авторизации:    \r\n"
         "              123456\r\n"
         "Ссыл. номер:        \r\n"
         "            123456,,\r\n"
         "КОД ОТВЕТА        1,\r\n"
         "\r\n"
         "      Спасибо       \r\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        driver.SetProtocolSettings({{"TypeAddText", row.TypeAddText}});
        bank.Expect({.Answers = {row.Answer}});
        ASSERT_EQ(driver.Authorize(kSale, 123.45), 0) << driver.Description();
        // The std::min below keeps the start of substr from wrapping round when the slip is
        // shorter than the row's text; the whole slip is then compared.
        const std::string slip = driver.GetText("TextStr");
        // A row without the header gives the slip's end.
        EXPECT_EQ(
            row.Slip.starts_with(kHeader) ? slip : slip.substr(slip.size() - std::min(slip.size(), row.Slip.size())),
            row.Slip);
    }
}

TEST_F(PULSSAEMV, TheFormRaisesValuesBelowTheirLeastShowsThePauseInSecondsAndLendsThePadOnlyWhenChecked) {
    driver.Set({{"DialogFontName", "Liberation Sans"}, {"DialogFontSize", 14}});
    driver.SetProtocolSettings(
        {{"PacketTimeOut", "2"}, {"ENQTimeOut", "4000"}, {"NAKCount", "5"}, {"UsePinPad", "-1"}});
    // Both start as the opposite of what is expected, so a step that never runs fails the test.
    bool padEnabled = false, padEnabledUnticked = true;
    // The steps are laid down before the form opens, because the call below returns only once it
    // is closed. The stored time-out of 2 shows as 45, while 5 repeats stay 5. The button is
    // looked at once before the box is unticked and once after.
    driver.Operator.Expect("Параметры АС \"INPAS PULSAR EMV\"")
        .Check("Таймаут передачи пакета, с:", "45")
        // An older pause in milliseconds is shown in seconds.
        .Check("Пауза между приглашениями, с:", "4")
        .Check("Кол-во повторов передачи:", "5")
        .Do([&](const Dialog& form) { padEnabled = form.Enabled("PIN-пад..."); })
        .Tick("Работа с PIN-падом", false)
        .Do([&](const Dialog& form) { padEnabledUnticked = form.Enabled("PIN-пад..."); })
        .Press("OK");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    EXPECT_TRUE(padEnabled);
    EXPECT_FALSE(padEnabledUnticked);
    const TStringList stored = driver.ProtocolSettings();
    // Only the first entry spells out std::pair; the others take their type from it. The form
    // stores what it showed, so the pause is now 4 and no longer 4000.
    for (const auto& [name, value] : {std::pair{"PacketTimeOut", "45"}, {"ENQTimeOut", "4"}, {"UsePinPad", "0"}}) {
        EXPECT_EQ(stored.Value(name), value) << name;
    }
}
