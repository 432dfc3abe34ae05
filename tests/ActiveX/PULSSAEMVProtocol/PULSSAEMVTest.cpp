#include <chrono>

#include "common/rtl/Format.h"
#include "tests/ActiveX/PULSSAEMVProtocol/PulsarServer.h"
#include "tests/standins/PulsarFrames.h"
#include "tests/standins/SerialLine.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using pulsar::Field;
using pulsar::Frame;

namespace {

constexpr int kProtocol = 8;
enum { kSale, kRefund, kCancelSale, kCancelRefund };

const std::string kKey = "123456,12345,000000001234";
const std::string kWait = Frame(Field(0x19, "21"));
const std::string kSlipFields = "0xDF^Терминал^00012345~0xE1^^Visa";

// The request with its moment, which is the driver's present one, as "NOW" and without its CRC, which must be right.
std::string Taken(const std::string& request) {
    if (request.size() < 5) return request;
    const std::string body = request.substr(0, request.size() - 2);
    EXPECT_EQ(pulsar::WithCrc(body), request) << "CRC";
    const std::string tag = std::string("\x15\x0E\x00", 3);
    const size_t at = body.find(tag);
    if (at == std::string::npos) return body;
    const std::string moment = body.substr(at + 3, 14);
    EXPECT_EQ(moment.find_first_not_of("0123456789"), std::string::npos) << moment;
    return body.substr(0, at) + Field(0x15, "NOW") + body.substr(at + 17);
}

// A request as Taken shows it: the service block, then the fields; L counts the real moment.
std::string Request(const std::string& fields) {
    const std::string frame = pulsar::EmvFrame(fields);
    std::string body = frame.substr(0, frame.size() - 2);
    const size_t length = (static_cast<unsigned char>(body[1]) | static_cast<unsigned char>(body[2]) << 8) + 11;
    body[1] = static_cast<char>(length % 256);
    body[2] = static_cast<char>(length / 256);
    return body;
}

std::string Tail(const std::string& opCode, const std::string& msgNumber = "0") {
    return Field(0x15, "NOW") + Field(0x19, opCode) + Field(0x1A, msgNumber) + Field(0x1B, "00000001") +
           Field(0x1C, "000000000000042");
}

const std::string kSaleRequest = Request(Field(0x00, "12345") + Field(0x04, "810") + Field(0x08, "3") + Tail("1"));

std::string Approval(const std::string& more = Field(0x09, "0")) {
    return Frame(Field(0x00, "12345") + Field(0x06, "20240305140509") + Field(0x0A, "427638******5678") +
                 Field(0x0D, "123456") + Field(0x0E, "000000001234  ") + Field(0x0F, "00") + Field(0x17, "42") +
                 Field(0x1B, "T0000001") + Field(0x1C, "M123") + Field(0x27, "1") + Field(0x5A, kSlipFields) + more);
}

const std::string kRefusal =
    Frame(Field(0x00, "12345") + Field(0x0F, "E5") + Field(0x13, "Отказ эмитента") + Field(0x27, "05"));

class Bank : public OutsideSystem, public PulsarServer {
public:
    explicit Bank(Driver& driver) : driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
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
        driver_.SetProtocolSettings({{"KKMPort", behaviour == Behaviour::IsAbsent ? "1" : std::to_string(Port())}});
        const std::string approval = Approval();
        switch (behaviour) {
            case Behaviour::Approves: return Expect({.Answers = {approval}});
            case Behaviour::Refuses: return Expect({.Answers = {kRefusal}});
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return Expect({});
            case Behaviour::CutsAnswerShort: return Expect({.Answers = {approval.substr(0, 20)}, .Hangs = true});
            // Its CRC is right, but its first field reaches past the end.
            case Behaviour::AnswersGarbage: return Expect({.Answers = {Frame(std::string(300, '\xFE'))}});
        }
    }

    int Pay() override { return driver_.Authorize(kSale, 123.45); }
    int MoneyRequests() const override { return Requests(); }

    void CheckApproved() override {
        const std::vector<Seen> seen = Exchanges();
        ASSERT_THAT(seen, SizeIs(1));
        ASSERT_THAT(seen[0].Requests, SizeIs(1));
        EXPECT_EQ(Taken(seen[0].Requests[0]), kSaleRequest);
        EXPECT_EQ(seen[0].Replies, std::string{kACK});
        EXPECT_EQ(seen[0].Tail, std::string{kEOT});

        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "123456"},      {"ReferenceNumber", kKey}, {"CardNumber", "************5678"},
            {"TransDate", "05.03.2024"}, {"TransTime", "14:05:09"}, {"MsgNumber", "42"},
            {"TerminalID", "T0000001"},  {"ResponseCode", "1"},     {"AuthState", "0"},
            {"AuthorizationType", "4"},  {"Sum", "123,45"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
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
    Driver driver{kProtocol};
    Bank bank{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(PULSSAEMV, kPULSSAEMV);
