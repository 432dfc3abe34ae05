#include "common/rtl/Format.h"
#include "tests/ActiveX/RSBProtocol/RsbTerminal.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HostTimer.h"
#include "tests/support/WaitTable.h"

using namespace testing;
using namespace rsb;

namespace {

const std::string kApproval = Answer(1, "\x11" + ResponseCode(0) + AuthCode("A1B2C3"));

// The request as the bank's software reads it: operation, message number, merchant, terminal and kopecks.
std::string Request(char operation, const std::string& number, std::int32_t kopecks) {
    std::string field = number;
    field.resize(8, '\0');
    const std::string thirty("30\0\0\0\0\0\0", 8);
    const std::string amount{static_cast<char>(kopecks & 0xFF), static_cast<char>(kopecks >> 8 & 0xFF),
                             static_cast<char>(kopecks >> 16 & 0xFF), static_cast<char>(kopecks >> 24 & 0xFF)};
    const std::string data = std::string(1, operation) + field + "     123" + std::string("00000001", 8) + thirty +
                             thirty + std::string("\0\x81\x04", 3) + amount;
    return Packet(data);
}

class Bank : public OutsideSystem, public TcpTerminal {
public:
    explicit Bank(Driver& driver) : driver_(driver) {
        driver.SetProtocolSettings(
            {{"KKMPort", std::to_string(Port())}, {"MerchNumber", "123"}, {"TerminalID", "00000001"}});
    }

    void Arrange(Behaviour behaviour) override {
        const bool answers = behaviour != Behaviour::StaysSilent && behaviour != Behaviour::CutsAnswerShort;
        driver_.Set("ResponseTimeout", answers ? 30 : 3);
        driver_.SetProtocolSettings({{"ServerIP", behaviour == Behaviour::IsAbsent ? "127.0.0.2" : "127.0.0.1"}});
        switch (behaviour) {
            case Behaviour::Approves: return Script({.Answers = {kApproval}});
            case Behaviour::Refuses: return Script({.Answers = {Answer(2, ResponseCode(5))}});
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return Script({});
            case Behaviour::CutsAnswerShort: return Script({.Answers = {kApproval.substr(0, 30)}});
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: return Script({.Answers = {std::string(60, '\xFE')}});
        }
    }

    int Pay() override { return driver_.Sale(123.45, kTestTrack); }
    int MoneyRequests() const override { return Requests().size(); }

    void CheckApproved() override {
        EXPECT_THAT(Requests(), ElementsAre(Request('\x80', "0", 12345)));
        EXPECT_EQ(Controls(), ACK);
        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "A1B2C3"}, {"ResponseCode", "0"}, {"TransID", "0"},   {"TerminalID", "00000001"},
            {"Currency", ""},       {"MerchNumber", ""},   {"CardNumber", ""}, {"ReferenceNumber", ""},
            {"TransType", "128"},   {"AuthState", "0"},    {"TextStr", ""},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_EQ(driver_.ProtocolSettings().Value("MsgNumberECR"), "1");
    }

    void CheckRefused() override { EXPECT_EQ(driver_.Description(), "Транзакция отклонена (5)"); }

private:
    Driver& driver_;
};

const ProtocolData kRSB{
    .Protocol = 31,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -1, .MoneyRequests = 0},
              {.Does = Behaviour::StaysSilent, .Code = -1, .Seconds = 3},
              {.Does = Behaviour::CutsAnswerShort, .Code = -1, .Seconds = 3},
              {Behaviour::AnswersGarbage, -1}},
    .ChangedSettings = {{"TcpCom", "1"},
                        {"ServerIP", "10.0.0.1"},
                        {"KKMPort", "3031"},
                        {"PortNumber", "2"},
                        {"PortSpeed", "6"},
                        {"PortStopBits", "2"},
                        {"PortDataBits", "3"},
                        {"PortParity", "1"},
                        {"TerminalID", "T1"},
                        {"MerchNumber", "M1"},
                        {"MsgNumberECR", "5"}},
    .FormCaption = "Параметры АС Россельхозбанк",
};

class RSB : public Test {
protected:
    Driver driver{31};
    Bank bank{driver};
};

// The terminal answers a sale after 1.5 s, and the host's timer, which tries to pay again meanwhile, gets -10 each
// time: the host's thread handles its messages through the wait, whichever line it is.
void ExpectTimersMeetARunningSale(Driver& driver, Terminal& bank) {
    driver.Set("ResponseTimeout", 10);
    bank.Script({.Answers = {kApproval}, .AnswerAfterMs = 1500});
    std::vector<int> codes;
    const HostTimer timer(50, [&] {
        if (!bank.Requests().empty()) codes.push_back(driver.Call("OnLineAuthorization"));
    });
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0) << driver.Description();
    EXPECT_THAT(codes, AllOf(SizeIs(Ge(10u)), Each(-10)));
    EXPECT_THAT(bank.Requests(), SizeIs(1));
}

}  // namespace

JOIN_FAILURE_TABLE(RSB, kRSB);
JOIN_WAIT_TABLE(RSB, (SlowAnswer{kRSB, [](Driver&, OutsideSystem& bank, DWORD ms) {
                                     static_cast<Bank&>(bank).AnswerLastAfter(ms);
                                 }}));
// The terminal takes its time, so that the host's timers run while the driver waits for its answer.
JOIN_CALLS_DURING_WAITS(RSB, kRSB, [](OutsideSystem& bank) { static_cast<Bank&>(bank).AnswerLastAfter(500); });

TEST(RSBPacket, ASaleIsFiftyTwoBytes) {
    const std::string expected(
        "\x02\x00\x33\x80"
        "7\0\0\0\0\0\0\0"
        "     123"
        "00000001"
        "30\0\0\0\0\0\0"
        "30\0\0\0\0\0\0"
        "\0\x81\x04\xD2\x04\0\0",
        51);
    EXPECT_EQ(Request('\x80', "7", 1234), expected + Xor(expected.substr(1)));
}

TEST_F(RSB, EachOperationItsCode) {
    driver.Set("ResponseTimeout", 10);
    const std::pair<int, char> cases[] = {{0, '\x80'}, {1, '\x82'}, {2, '\xE0'}, {3, '\xE0'}};
    for (const auto& [operation, code] : cases) {
        SCOPED_TRACE(operation);
        bank.Script({.Answers = {kApproval}});
        EXPECT_EQ(driver.Authorize(operation, 12.34), 0) << driver.Description();
        EXPECT_EQ(bank.Requests().back(), Request(code, std::to_string(operation), 1234));
        EXPECT_EQ(driver.GetInt("TransID"), operation);
        EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));
    }
}

TEST_F(RSB, OneResendAfterANAK) {
    driver.Set("ResponseTimeout", 10);
    bank.Script({.Acks = NAK + ACK, .Answers = {kApproval}});
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0) << driver.Description();
    EXPECT_THAT(bank.Requests(), ElementsAre(Request('\x80', "0", 100), Request('\x80', "0", 100)));

    // Later NAKs send nothing more.
    bank.Script({.Acks = NAK + NAK + NAK + NAK, .Answers = {kApproval}});
    EXPECT_EQ(driver.Sale(1, kTestTrack), -1);
    EXPECT_EQ(driver.Description(), "Получен отрицательный ответ");
    EXPECT_THAT(bank.Requests(), SizeIs(4));
}

TEST_F(RSB, TheHostsTimersRunWhileTheTerminalTakesItsTimeAndMeetARunningOperation) {
    ExpectTimersMeetARunningSale(driver, bank);
}

TEST_F(RSB, AWrongCheckByteIsAskedAgainTwice) {
    driver.Set("ResponseTimeout", 10);
    std::string wrong = kApproval;
    wrong.back() ^= 1;
    bank.Script({.Answers = {wrong, wrong, kApproval}});
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0) << driver.Description();
    EXPECT_EQ(bank.Controls(), NAK + NAK + ACK);

    bank.Script({.Answers = {wrong, wrong, wrong}});
    EXPECT_EQ(driver.Sale(1, kTestTrack), -1);
    EXPECT_EQ(driver.Description(), "Получен отрицательный ответ");
    EXPECT_EQ(bank.Controls(), NAK + NAK + ACK + NAK + NAK + NAK);
}

TEST_F(RSB, AnswersOfAWrongLength) {
    driver.Set("ResponseTimeout", 10);
    std::string shortest = Answer(1);
    const std::string tooShort = Packet(std::string(40, '\0') + '\x01');
    std::string tooLong = kApproval;
    tooLong[1] = 0x0F;
    tooLong[2] = static_cast<char>(0xFF);
    for (const std::string& answer : {tooShort, tooLong}) {
        bank.Script({.Answers = {answer}, .Close = true});
        EXPECT_EQ(driver.Sale(1, kTestTrack), -15);
        EXPECT_THAT(driver.Description(), EndsWith(" (Некорректная длина пакета)"));
    }
    // The shortest whole answer has its result and nothing more.
    bank.Script({.Answers = {shortest}});
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_EQ(driver.GetText("ResponseCode"), "");
}

TEST_F(RSB, AnAnswerCutOffFailsAtOnce) {
    driver.Set("ResponseTimeout", 30);
    bank.Script({.Answers = {kApproval.substr(0, 30)}, .Close = true});
    const DWORD start = GetTickCount();
    EXPECT_EQ(driver.Sale(1, kTestTrack), -1);
    EXPECT_EQ(driver.Description(), "Ответ не получен");
    EXPECT_LT(GetTickCount() - start, 10000u);
}

TEST_F(RSB, EveryResultButOneIsARefusal) {
    driver.Set("ResponseTimeout", 10);
    const struct {
        std::string Answer;
        const char *Description, *AuthCode;
    } cases[] = {
        {Answer(2, ResponseCode(0)), "Транзакция отклонена (0)", ""},
        {Answer(8), "Неверный ID терминала ()", ""},
        {Answer(9, AuthCode("ZZ")), "Неизвестная ошибка: 9 ()", "ZZ"},
    };
    for (const auto& [answer, description, authCode] : cases) {
        bank.Script({.Answers = {answer}});
        driver.Operator.Expect("").Press("ОК");
        EXPECT_EQ(driver.Sale(1, kTestTrack), -10000);
        EXPECT_EQ(driver.Description(), description);
        EXPECT_EQ(driver.GetText("AuthCode"), authCode);
    }
    // A field that would reach the check byte is no field.
    bank.Script({.Answers = {Answer(1, AuthCode("ABC").substr(0, 4))}});
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_EQ(driver.GetText("AuthCode"), "");
}

TEST_F(RSB, AnAmountBeyondThirtyTwoBitsNeverGoesOut) {
    EXPECT_EQ(driver.Sale(21474836.48, kTestTrack), -1019);
    bank.Script({.Answers = {kApproval}});
    EXPECT_EQ(driver.Sale(21474836.47, kTestTrack), 0);
    EXPECT_THAT(bank.Requests(), ElementsAre(Request('\x80', "0", 2147483647)));
}

TEST_F(RSB, TheMessageNumberAndTheCloseOfShift) {
    driver.SetProtocolSettings({{"MsgNumberECR", "999999"}});
    bank.Script({.Answers = {kApproval}});
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_EQ(driver.GetInt("TransID"), 999999);
    // The close of shift sends 100.00 and reads no answer.
    bank.Script({});
    EXPECT_EQ(driver.Report(0), 0) << driver.Description();
    EXPECT_THAT(bank.Requests(), ElementsAre(Request('\x80', "999999", 100), Request('\xA0', "0", 10000)));
    EXPECT_EQ(driver.ProtocolSettings().Value("MsgNumberECR"), "1");
}

// Once the answer is in, our ACK is no part of the terminal's verdict; and whatever the line does, only -1 and -15
// come out of it.
TEST_F(RSB, ALineCutAfterTheAnswerLeavesTheVerdict) {
    driver.Set("ResponseTimeout", 10);
    bank.Script({.Answers = {kApproval}, .Abort = true});
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0) << driver.Description();
    EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
    EXPECT_THAT(driver.Log(), HasSubstr("RSB: Не удалось отправить ACK"));

    std::string wrong = kApproval;
    wrong.back() ^= 1;
    bank.Script({.Answers = {wrong}, .Abort = true});
    EXPECT_EQ(driver.Sale(1, kTestTrack), -1);
    EXPECT_EQ(bank.Requests().size(), 2u);
}

TEST_F(RSB, AnUnknownLineFailsBeforeAnything) {
    driver.SetProtocolSettings({{"TcpCom", "2"}});
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1032);
    EXPECT_EQ(driver.Report(0), -1032);
    EXPECT_THAT(bank.Requests(), IsEmpty());

    // Nor does a preparation before it stand in for the one that failed.
    driver.SetProtocolSettings({{"TcpCom", "0"}});
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    driver.SetProtocolSettings({{"TcpCom", "2"}});
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1032);
    EXPECT_EQ(driver.GetInt("AuthState"), 0);
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
    EXPECT_THAT(bank.Requests(), IsEmpty());
}

TEST(RSBSerial, ASaleARefundAndACancellation) {
    Driver driver{31};
    SerialTerminal bank;
    driver.SetProtocolSettings({{"TcpCom", "1"},
                                {"PortNumber", std::to_string(bank.Port())},
                                {"MerchNumber", "123"},
                                {"TerminalID", "00000001"}});
    driver.Set("ResponseTimeout", 10);
    std::string wrong = kApproval;
    wrong.back() ^= 1;
    bank.Script({.Acks = NAK + ACK, .Answers = {kApproval}});
    bank.Script({.Answers = {wrong, kApproval}});
    bank.Script({.Answers = {Answer(2, ResponseCode(5))}});
    EXPECT_EQ(driver.Authorize(0, 12.34), 0) << driver.Description();
    EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
    EXPECT_EQ(driver.Authorize(1, 12.34), 0) << driver.Description();
    driver.Operator.Expect("").Press("ОК");
    EXPECT_EQ(driver.Authorize(2, 12.34), -10000);
    EXPECT_EQ(driver.Description(), "Транзакция отклонена (5)");
    EXPECT_THAT(bank.Requests(), ElementsAre(Request('\x80', "0", 1234), Request('\x80', "0", 1234),
                                             Request('\x82', "1", 1234), Request('\xE0', "2", 1234)));
    EXPECT_EQ(bank.Controls(), ACK + NAK + ACK + ACK);
}

TEST(RSBSerial, TheHostsTimersRunWhileTheTerminalTakesItsTimeAndMeetARunningOperation) {
    Driver driver{31};
    SerialTerminal bank;
    driver.SetProtocolSettings({{"TcpCom", "1"}, {"PortNumber", std::to_string(bank.Port())}});
    ExpectTimersMeetARunningSale(driver, bank);
    EXPECT_EQ(bank.Controls(), ACK);
}

TEST(RSBSerial, APortThatCannotBeOpenedGivesTheDevicesError) {
    Driver driver{31};
    driver.SetProtocolSettings({{"TcpCom", "1"}, {"PortNumber", "32"}});
    EXPECT_EQ(driver.Sale(1, kTestTrack), -3);
    EXPECT_THAT(driver.Description(), StartsWith("Порт недоступен"));
}
