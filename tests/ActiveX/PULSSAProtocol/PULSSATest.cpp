/*
 * Runs the driver's protocol 6, in which driver and terminal software exchange files in one
 * folder, SA000001.REQ for the request and SA000001.RES for the answer. Terminal plays that
 * software: a test hands it an answer, runs an operation and compares the request it took by way
 * of Taken and Request. EchoMessageNumber edits the answers on their way, so that they carry the
 * number of their request. The shared tables reach Terminal through kPULSSA. The message number is
 * kept in the driver's settings and rises as requests are answered, which fixes the order of rows
 * in several tests.
 */
#include <thread>

#include "common/KmxFileUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/standins/PulsarFrames.h"
#include "tests/standins/ScriptedPad.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using pulsar::Field;
using pulsar::Frame;

namespace {

const std::string kWait = Frame(Field(0x19, "21"));
const std::string kKey = "123456,12345,000000001234";

// The request with its moment, which is the driver's present one, as "NOW"; the CRC must be right.
std::string Taken(const std::string& request) {
    EXPECT_GE(request.size(), 5u);
    // EXPECT_GE records a failure but does not stop, so the return is needed: with fewer than two
    // bytes, size() - 2 would wrap round.
    if (request.size() < 5) return request;
    const std::string body = request.substr(0, request.size() - 2);
    EXPECT_EQ(pulsar::WithCrc(body), request) << "CRC";
    // Looks for tag 0x15 with length 14, low byte first. The size 2 is given because the second
    // length byte is zero and would otherwise be lost.
    const size_t at = body.find(Field(0x15, "").substr(0, 1) + std::string("\x0E\x00", 2));
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return body;
    const std::string moment = body.substr(at + 3, 14);
    EXPECT_TRUE(moment.size() == 14 && moment.find_first_not_of("0123456789") == std::string::npos) << moment;
    return body.substr(0, at) + Field(0x15, "NOW") + body.substr(at + 17);
}

// A request as Taken shows it: without its CRC, with L for the real moment.
std::string Request(const std::string& fields) {
    const std::string frame = Frame(fields);
    // The fields come with "NOW", three characters where the real moment has fourteen, hence 11
    // more. Fields of 300 bytes give 311, stored as 55 and 1.
    const size_t length = fields.size() + 11;
    std::string body = frame.substr(0, frame.size() - 2);
    body[1] = static_cast<char>(length % 256);
    body[2] = static_cast<char>(length / 256);
    return body;
}

// The last two values must equal the TerminalID and MerchNumber that Terminal's constructor sets.
std::string Tail(const std::string& opCode, const std::string& msgNumber = "0") {
    return Field(0x15, "NOW") + Field(0x19, opCode) + Field(0x1A, msgNumber) + Field(0x1B, "00000001") +
           Field(0x1C, "000000000000042");
}

// Has no field 0x1A of its own. EchoMessageNumber adds one at the end, which is also where the
// parameter goes, so Approval(Field(0x1A, "0")) is the echoed answer to message 0.
std::string Approval(const std::string& more = {}) {
    return Frame(Field(0x00, "12345") + Field(0x06, "20240305140509") + Field(0x0A, "427638******5678") +
                 Field(0x0D, "123456") + Field(0x0E, "000000001234") + Field(0x17, "42") + Field(0x1B, "T0000001") +
                 Field(0x1C, "M123") + Field(0x27, "01") + more);
}

const std::string kRefusal = Frame(Field(0x00, "12345") + Field(0x0F, "E5") + Field(0x13, "Отказ") + Field(0x27, "05"));

// As the terminal software does, it copies the request's message number into a frame of its answer; a frame's CRC
// stays as right or as wrong as it was.
std::string EchoMessageNumber(const std::string& request, std::string answer) {
    const auto length = [](const std::string& frame, size_t from) -> size_t {
        return static_cast<unsigned char>(frame[from]) + 256 * static_cast<unsigned char>(frame[from + 1]);
    };
    std::string field;
    // Walks the request's fields from behind the start byte and L up to the CRC, stepping over
    // each field's three-byte head and its value. A field 0x1A is kept whole, head included, ready
    // to be appended.
    for (size_t at = 3; at + 3 <= request.size() - 2; at += 3 + length(request, at + 1)) {
        if (request[at] == '\x1A') field = request.substr(at, 3 + length(request, at + 1));
    }
    // Wait messages and answers that are no whole frame pass unchanged, so cut or garbled ones
    // reach the driver just as the test wrote them. In a whole frame L plus 5, for the start byte,
    // L itself and the CRC, is the size. The size is tested first, so that the bytes read after it
    // exist.
    if (answer == kWait || field.empty() || answer.size() < 5 || answer[0] != '\x02' ||
        length(answer, 1) + 5 != answer.size()) {
        return answer;
    }
    const std::string body = answer.substr(0, answer.size() - 2);
    const std::string right = pulsar::WithCrc(body);
    std::string echoed = Frame(body.substr(3) + field);
    // The exclusive or of the answer's CRC and the right one shows which bits are wrong. Laid over
    // the new CRC it changes nothing if there are none, and otherwise spoils the same bits: 0x41
    // where 0x40 was right flips the lowest bit of the new byte.
    for (size_t i = 1; i <= 2; ++i) echoed[echoed.size() - i] ^= answer[answer.size() - i] ^ right[right.size() - i];
    return echoed;
}

class Terminal : public OutsideSystem, public FolderClient {
public:
    // The folder is taken from the parameter, as driver_ is not yet set when the base classes are
    // built.
    explicit Terminal(Driver& driver) : FolderClient(driver.PathAC(), "SA000001.REQ", "SA000001.RES"), driver_(driver) {
        driver.Set({{"EnablePINIdentif", false}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
        driver.SetProtocolSettings({{"TerminalID", "00000001"}, {"MerchNumber", "000000000000042"}});
        Echo(EchoMessageNumber);
    }

    void Arrange(Behaviour behaviour) override {
        const bool answers = behaviour != Behaviour::IsAbsent && behaviour != Behaviour::StaysSilent &&
                             behaviour != Behaviour::AnswersLate;
        // Three seconds where the driver has to run into its time-out, which the Seconds in
        // kPULSSA count on; 30 where an answer comes, so that a slow machine does not turn it into
        // a time-out.
        driver_.Set("ResponseTimeout", answers ? 30 : 3);
        switch (behaviour) {
            case Behaviour::Approves: return Answer(Approval());
            case Behaviour::Refuses: return Answer(kRefusal);
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return StaySilent();
            case Behaviour::CutsAnswerShort: return Answer(Approval().substr(0, 20));
            case Behaviour::AnswersLate: return AnswerLate(kRefusal);
            case Behaviour::AnswersGarbage: return Answer(std::string(300, '\xFE'));
        }
    }

    int Pay() override { return driver_.Sale(123.45, kTestTrack); }
    int MoneyRequests() const override { return Requests().size(); }
    std::string Received() const override { return Joined(Requests()); }
    // Replaces the echo with an empty function, after which answers go out without the request's
    // message number.
    bool CopiesNothing() override {
        Echo({});
        return true;
    }
    // The qualified name is needed, since a plain call would run this very method again without
    // end.
    void RemoveLeftovers() override { FolderClient::RemoveLeftovers(); }

    void CheckApproved() override {
        ASSERT_THAT(Requests(), SizeIs(1));
        EXPECT_EQ(Taken(Requests()[0]), Request(Field(0x00, "12345") + Field(0x04, "810") + Field(0x08, "2") +
                                                Field(0x09, "0") + Field(0x0C, kTestTrack) + Tail("1")));
        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "123456"},      {"ReferenceNumber", kKey}, {"CardNumber", "************5678"},
            {"TransDate", "05.03.2024"}, {"TransTime", "14:05:09"}, {"MsgNumber", "42"},
            {"TerminalID", "T0000001"},  {"MerchNumber", "M123"},   {"ResponseCode", "01"},
            {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        // The slip cuts the 25 characters of kKey at its 20 columns, while the property above
        // keeps them whole. The terminal number printed is the one from the settings, not the
        // answer's T0000001.
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  " ID терм.: 00000001 \r\n"
                  "\r\n"
                  "05.03.24 14:05:09   \r\n"
                  "              №00001\r\n"
                  "Ввод карты ридером\r\n"
                  "************5678    \r\n"
                  "\r\n"
                  "ОПЛАТА    123.45 руб\r\n"
                  "\r\n"
                  "Код автор.:   123456\r\n"
                  "Ссыл. номер:        \r\n"
                  "123456,12345,0000000\r\n"
                  "\r\n"
                  "ПОДПИСЬ КЛИЕНТА\r\n"
                  "  __________________\r\n"
                  "      Спасибо       \r\n");
        // Neither the request nor the answer may stay behind in the shared folder.
        EXPECT_THAT(FindFiles(driver_.PathAC() + "*"), IsEmpty());
        // The copy's card number keeps its last four characters alone.
        std::string copy = Approval(Field(0x1A, "0"));
        // Six characters are enough, as those between them and the last four are asterisks
        // already. The CRC is not computed again: the copy keeps the one of the unmasked answer.
        copy.replace(copy.find("427638"), 6, "******");
        EXPECT_EQ(FileContent(driver_.PathDB() + "SA000001.RES"), copy);
        EXPECT_EQ(driver_.ProtocolSettings().Value("MsgNumberECR"), "1");
    }

    // The text of field 0x13 goes into the description, while the slip prints a word of its own
    // for the refusal.
    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Ошибка АС (05) Отказ");
        EXPECT_THAT(driver_.GetText("TextStr"),
                    EndsWith("ОПЛАТА    123.45 руб\r\n\r\nОТКАЗАНО\r\n\r\nКОД ОТВЕТА     05,E5\r\n"));
    }

private:
    Driver& driver_;
};

// The codes tell how far the exchange got: -2003 when the request was never taken, -2004 when it
// was taken but no answer came in time, -2000 when the answer could not be read. In PINPadProps
// the character \2 closes an entry and \3 a line of BINS. The first \3 is written \003 because a 5
// follows it, and \35 would be a single character.
const ProtocolData kPULSSA{
    .Protocol = 6,
    .Connect = [](Driver& driver) { return std::make_unique<Terminal>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 3},
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 3},
              {Behaviour::CutsAnswerShort, -2000},
              {Behaviour::AnswersGarbage, -2000},
              {.Does = Behaviour::AnswersLate, .Code = -2004, .Seconds = 3}},
    .ChangedSettings = {{"TerminalID", "T1"},
                        {"MerchNumber", "M1"},
                        {"MsgNumberECR", "17"},
                        {"EnableMAC", "-1"},
                        {"TypeCardReader", "1"},
                        {"PINPadProps",
                         "PortNumber=2\2PortSpeed=1200\2MasterKey=3\2WorkKey=0A\2IdleMessage=i\2WelcomeMessage1=a\2"
                         "WelcomeMessage2=b\2WelcomeMessage3=c\2BINS=4*|1||\0035*|2||\3\2"}},
    .FormCaption = "Параметры АС \"INPAS PULSAR\"",
    // A refund for which the host read no card goes out with none, and the bank refuses it.
    .WithoutCard = {{.Type = 1, .Code = -10000, .Answer = Behaviour::Refuses}},
};

class PULSSA : public Test {
protected:
    // Built before terminal, which takes its folder from the driver and keeps a reference to it.
    Driver driver{6};
    Terminal terminal{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(PULSSA, kPULSSA);
JOIN_CALLS_DURING_WAITS(PULSSA, kPULSSA);

TEST_F(PULSSA, RefundsAndCancellationsNameTheEarlierTransaction) {
    const std::string named = Field(0x0D, "123456") + Field(0x0E, "000000001234");
    // The rows carry message numbers 0, 1 and 2, so their order matters. The refund goes out with
    // code 29 and the cancelled sale with code 4, both with the earlier transaction's fields.
    const struct {
        int Operation;
        std::string Fields;
    } cases[] = {
        {1, Field(0x01, "12345") + Field(0x04, "810") + Field(0x08, "2") + Field(0x09, "0") + Field(0x0C, kTestTrack) +
                named + Tail("29")},
        {2, Field(0x01, "12345") + Field(0x04, "810") + Field(0x08, "2") + Field(0x09, "0") + Field(0x0C, kTestTrack) +
                named + Tail("4", "1")},
        // A cancelled refund goes out as a payment, which names nothing.
        {3, Field(0x04, "810") + Field(0x08, "2") + Field(0x09, "0") + Field(0x0C, kTestTrack) + Tail("1", "2")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Operation);
        terminal.Answer(Approval());
        ASSERT_EQ(driver.Authorize(row.Operation, 123.45, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", kKey}}), 0);
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), row.Operation != 3);
        EXPECT_EQ(Taken(terminal.Requests().back()), Request(Field(0x00, "12345") + row.Fields));
        EXPECT_EQ(driver.GetText("ReferenceNumber"), kKey);
    }
}

TEST_F(PULSSA, AWaitMessageRestartsTheTimeOut) {
    driver.Set("ResponseTimeout", 3);
    // Each wait is seen within two ticks of the last; the answer comes well after the first time-out.
    terminal.AnswerAfterWaits(Approval(), {kWait, kWait, kWait}, 1500);
    EXPECT_EQ(driver.Sale(123.45, kTestTrack), 0) << driver.Description();
    EXPECT_THAT(driver.Log(), HasSubstr("Получено сообщение ожидания"));
}

// As a terminal that says it is at work before it takes the request away, twice, and answers after the time-out.
TEST_F(PULSSA, AWaitMessageBesideTheRequestRestartsTheTimeOutToo) {
    driver.Set("ResponseTimeout", 3);
    const std::string request = driver.PathAC() + "SA000001.REQ";
    const std::string answer = driver.PathAC() + "SA000001.RES";
    const std::string temporary = driver.PathAC() + "terminal.tmp";
    // Declared after the paths, which its function uses by reference. Its destructor joins the
    // thread before they are destroyed.
    std::jthread terminalAtWork;
    // The progress window shows that the operation is under way. The work goes to a thread of its
    // own, so that the handler returns and the driver can go on polling.
    driver.Operator.ExpectProgress("Производится авторизация. Подождите...").Do([&](auto&) {
        terminalAtWork = std::jthread([&] {
            for (int i = 0; i < 2; ++i) {
                WriteFileViaTemp(answer, temporary, kWait);
                // Waits up to 5 seconds for the driver to remove the message, so the next file
                // does not replace an unread one. The two pauses of 1500 ms alone add up to the
                // time-out of 3 seconds, so the answer comes after it.
                for (int waited = 0; FileExists(answer) && waited < 5000; waited += 20) Sleep(20);
                Sleep(1500);
            }
            // The request has to go before the answer is written, since an answer beside it is not
            // accepted. That the deletion succeeds also shows that the driver left the request in
            // place until now.
            EXPECT_TRUE(DeleteFileA(request.c_str()));
            // This thread writes the file itself, past Terminal's echo, so the message number is
            // added by hand.
            WriteFileViaTemp(answer, temporary, Approval(Field(0x1A, "0")));
        });
    });
    EXPECT_EQ(driver.Sale(123.45, kTestTrack), 0) << driver.Description();
    EXPECT_THAT(driver.Log(), HasSubstr("Получено сообщение ожидания"));
    EXPECT_THAT(FindFiles(driver.PathDB() + "*.late-*"), IsEmpty());
}

TEST_F(PULSSA, AnAnswerBesideTheRequestWaitsUntilTheRequestIsGone) {
    driver.Set("ResponseTimeout", 2);
    // An answer of an earlier request that is still there, and no client to take ours.
    driver.Operator.ExpectProgress("Производится авторизация. Подождите...").Do([&](auto&) {
        WriteStrToFile(driver.PathAC() + "SA000001.RES", Approval());
    });
    // The same code as for an absent terminal: the approval in the folder does not count while the
    // request lies beside it. The request then moves on to PathDB.
    EXPECT_EQ(driver.Sale(123.45, kTestTrack), -2003);
    EXPECT_TRUE(FileExists(driver.PathDB() + "SA000001.REQ"));
}

TEST_F(PULSSA, DamagedAnswers) {
    std::string damaged = Approval();
    damaged[10] ^= 1;
    std::string longL = Approval();
    // The fields take 96 bytes and L now says 97. The CRC is computed anew below, so the length
    // alone is wrong.
    longL[1] = static_cast<char>(longL[1] + 1);
    // In the third frame field 0x27 claims five bytes and has none. Its L fits, so the echo
    // appends field 0x1A with "2", which is four bytes and still one short. A number of two digits
    // would fill the gap, so the row has to stay among the first ten. The fourth frame has four
    // bytes with its CRC and passes the echo unchanged.
    const std::pair<std::string, const char*> cases[] = {
        {damaged, "Неверная контрольная сумма в файле"},
        {pulsar::WithCrc(longL.substr(0, longL.size() - 2)), "Неверный формат пакета"},
        {pulsar::WithCrc(std::string("\x02\x03\x00\x27\x05\x00", 6)), "Неверный формат пакета"},
        {pulsar::WithCrc("\x02\x01"), "Неверный формат пакета"},
    };
    int number = 0;
    for (const auto& [answer, text] : cases) {
        SCOPED_TRACE(text);
        terminal.Answer(answer);
        EXPECT_EQ(driver.Sale(123.45, kTestTrack), -2000);
        EXPECT_THAT(driver.Description(), EndsWith(Format(" (%s)", text)));
        // The terminal software has counted the message that it answered, however its answer reads.
        EXPECT_THAT(Taken(terminal.Requests().back()), HasSubstr(Field(0x1A, std::to_string(number++))));
        // Clears what the failed exchange left behind before the next row begins.
        terminal.RemoveLeftovers();
    }
}

TEST_F(PULSSA, AnAnswerWithoutItsMomentStillPrints) {
    // The moment cannot be read, and fields 0x00 and 0x0E are absent. The date and time properties
    // then hold bare digits for the first day of 2000 instead of the dotted form of a proper
    // answer, and the key keeps its commas with nothing between them.
    terminal.Answer(Frame(Field(0x0D, "123456") + Field(0x06, "garbage") + Field(0x27, "1")));
    ASSERT_EQ(driver.Sale(123.45, kTestTrack), 0) << driver.Description();
    EXPECT_EQ(driver.GetText("TransDate"), "20000101");
    EXPECT_EQ(driver.GetText("TransTime"), "000000");
    EXPECT_THAT(driver.Slip(), Contains("01.01.00 00:00:00   "));
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "123456,,");
}

TEST_F(PULSSA, TheMessageNumberGoesRoundAfterSixDigits) {
    // The last number of six digits: after it comes 0, and the answer to that one leaves 1.
    // Refusals are enough here, because they are counted as well.
    driver.SetProtocolSettings({{"MsgNumberECR", "999999"}});
    for (const char* number : {"999999", "0"}) {
        terminal.Answer(kRefusal);
        // Set before the call, because the refusal's message box comes up while Sale is still
        // running.
        driver.Operator.Expect("").Press("ОК");
        EXPECT_EQ(driver.Sale(123.45, kTestTrack), -10000);
        EXPECT_THAT(Taken(terminal.Requests().back()), HasSubstr(Field(0x1A, number)));
    }
    EXPECT_EQ(driver.ProtocolSettings().Value("MsgNumberECR"), "1");
}
