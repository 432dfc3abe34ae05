#include "ActiveX/base/untPulsarMessages.h"
#include "common/rtl/DateTime.h"
#include "tests/standins/PulsarFrames.h"
#include "tests/support/Sandbox.h"

namespace {

using namespace testing;
using pulsar::Field;
using pulsar::Frame;

const TDateTime kMoment{2024, 3, 5, 14, 5, 9};
const std::string kAt = Field(0x15, "20240305140509");

TPulsarFileRequest FileRequest(TAuthorizationType type, TTransType transType = TTransType::Sale) {
    return {.AuthorizationType = type,
            .TransType = transType,
            .CardNumber = "4276380012345678",
            .CardExpDate = DateToStr(EncodeDate(2027, 8, 1)),
            .DataTrack2 = "4276380012345678=2708101",
            .PINBlock = "A1B2C3D4E5F60718",
            .Sum = 100,
            .Currency = "810",
            .MsgNumber = "7",
            .TerminalID = "00000001",
            .MerchNumber = "000000000000042",
            .Moment = kMoment};
}

TEST(PulsarMessages, TheWaitMessageIsAFrameOfItsOwn) {
    EXPECT_EQ(kPulsarWaitMessage, Frame(Field(0x19, "21")));
    EXPECT_NO_THROW(CheckPulsarCrc(kPulsarWaitMessage));
    EXPECT_TRUE(IsPulsarWaitMessage(kPulsarWaitMessage));
    // The file protocol knows it by its content alone.
    EXPECT_TRUE(IsPulsarWaitMessage(kPulsarWaitMessage.substr(0, 8) + "xx"));
    for (const std::string& other : {Frame(Field(0x19, "22")), Frame(Field(0x1A, "21")), Frame(Field(0x19, "210")),
                                     kPulsarWaitMessage.substr(0, 7), std::string("\x02\x05")}) {
        EXPECT_FALSE(IsPulsarWaitMessage(other));
    }
}

TEST(PulsarMessages, FileRequestsByCardEntry) {
    const std::string common = Field(0x15, "20240305140509") + Field(0x19, "1") + Field(0x1A, "7") +
                               Field(0x1B, "00000001") + Field(0x1C, "000000000000042");
    const struct {
        TAuthorizationType Type;
        std::string Fields;
    } cases[] = {
        {TAuthorizationType::ReaderSignature,
         Field(0x08, "2") + Field(0x09, "0") + Field(0x0C, "4276380012345678=2708101") + common},
        {TAuthorizationType::KeyboardSignature,
         Field(0x08, "1") + Field(0x09, "0") + Field(0x0A, "4276380012345678") + Field(0x0B, "2708") + common},
        {TAuthorizationType::ReaderPIN, Field(0x08, "2") + Field(0x09, "1") + Field(0x0C, "4276380012345678=2708101") +
                                            Field(0x10, "A1B2C3D4E5F60718") + common},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.Type));
        EXPECT_EQ(WritePulsarFileRequest(FileRequest(row.Type)),
                  Frame(Field(0x00, "10000") + Field(0x04, "810") + row.Fields));
    }
}

TEST(PulsarMessages, TheEarlierTransactionTravelsInThreeTags) {
    const struct {
        TTransType Type;
        const char* Reference;
        std::string Earlier, Named, OpCode;
    } cases[] = {
        {static_cast<TTransType>(10), "123456,10000,000000001234", Field(0x01, "10000"),
         Field(0x0D, "123456") + Field(0x0E, "000000001234"), "29"},
        {TTransType::Void, "123456,10000,000000001234,extra", Field(0x01, "10000"),
         Field(0x0D, "123456") + Field(0x0E, "000000001234"), "4"},
        {TTransType::Void, "123456", "", Field(0x0D, "123456"), "4"},
        {TTransType::Void, "", "", "", "4"},
        // A sale names none.
        {TTransType::Sale, "123456,10000,000000001234", "", "", "1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Reference);
        TPulsarFileRequest request = FileRequest(TAuthorizationType::ReaderSignature, row.Type);
        request.ReferenceNumber = row.Reference;
        request.Sum = 0.01;
        request.MerchNumber.clear();
        request.MAC = "MAC01234";
        EXPECT_EQ(WritePulsarFileRequest(request),
                  Frame(Field(0x00, "1") + row.Earlier + Field(0x04, "810") + Field(0x08, "2") + Field(0x09, "0") +
                        Field(0x0C, "4276380012345678=2708101") + row.Named + kAt + Field(0x19, row.OpCode) +
                        Field(0x1A, "7") + Field(0x1B, "00000001") + Field(0x24, "MAC01234")));
    }
}

TEST(PulsarMessages, EmvRequests) {
    const std::string head = Field(0x04, "810") + Field(0x08, "3");
    const struct {
        TTransType Type;
        double Sum;
        const char* Reference;
        std::string Fields;
    } cases[] = {
        {TTransType::Sale, 123.45, "1,2,3",
         Field(0x00, "12345") + head + kAt + Field(0x19, "1") + Field(0x1A, "7") + Field(0x1B, "00000001")},
        // A reference is cut or filled to 12 characters, an authorization code cut to 8.
        {TTransType::Void, 100, "123456789,10000,1234567890123",
         Field(0x00, "10000") + Field(0x01, "10000") + head + Field(0x0D, "12345678") + Field(0x0E, "123456789012") +
             kAt + Field(0x19, "4") + Field(0x1A, "7") + Field(0x1B, "00000001") + Field(0x22, "29")},
        // A refund names the earlier transaction without its amount.
        {static_cast<TTransType>(10), 5, "1,500,1234",
         Field(0x00, "500") + head + Field(0x0D, "1") + Field(0x0E, "1234        ") + kAt + Field(0x19, "29") +
             Field(0x1A, "7") + Field(0x1B, "00000001")},
        {TTransType::Refund, 5, "",
         Field(0x00, "500") + head + kAt + Field(0x19, "") + Field(0x1A, "7") + Field(0x1B, "00000001")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Reference);
        const TPulsarEmvRequest request{.TransType = row.Type,
                                        .Sum = row.Sum,
                                        .Currency = "810",
                                        .MsgNumber = "7",
                                        .ReferenceNumber = row.Reference,
                                        .TerminalID = "00000001",
                                        .EarlierOpCode = "29",
                                        .Moment = kMoment};
        EXPECT_EQ(BuildPulsarEmvRequest(request), pulsar::EmvFrame(row.Fields));
    }
    // Empty numbers are left out.
    EXPECT_EQ(BuildPulsarEmvRequest({.TransType = TTransType::Sale, .Sum = 1, .Currency = "810", .Moment = kMoment}),
              pulsar::EmvFrame(Field(0x00, "100") + head + kAt + Field(0x19, "1")));
}

TEST(PulsarMessages, AnAnswerIsReadToItsLength) {
    const std::string fields = Field(0x00, "10000") + Field(0x06, "20240305140509") + Field(0x09, "1") +
                               Field(0x0A, "427638******5678") + Field(0x0D, "123456  ") + Field(0x0E, "000000001234") +
                               Field(0x0F, "E1") + Field(0x13, "ОДОБРЕНО") + Field(0x17, "42") +
                               Field(0x1B, "00000001") + Field(0x1C, "M1") + Field(0x27, "01") +
                               Field(0x5A, "0xDF^Терминал^1") + Field(0x77, "unknown");
    for (const std::string& message :
         {Frame(fields), Frame(std::string("\x08\x00", 2) + Field(1, "1") + Field(2, "0") + fields, '\x01')}) {
        const TPulsarAnswer answer = ReadPulsarAnswer(message);
        EXPECT_EQ(answer.ReferenceNumber(), "123456,10000,000000001234");
        EXPECT_EQ(answer.TransDate(), "05.03.2024");
        EXPECT_EQ(answer.TransTime(), "14:05:09");
        EXPECT_FALSE(answer.Signature);
        EXPECT_EQ(answer.CardNumber, "427638******5678");
        EXPECT_EQ(answer.ExtendedCode, "E1");
        EXPECT_EQ(answer.HostText, "ОДОБРЕНО");
        EXPECT_EQ(answer.MsgNumber, 42);
        EXPECT_EQ(answer.TerminalID, "00000001");
        EXPECT_EQ(answer.MerchNumber, "M1");
        EXPECT_EQ(answer.ResponseCode, "01");
        EXPECT_EQ(answer.Status, 1);
        EXPECT_EQ(answer.SlipFields, "0xDF^Терминал^1");
    }
}

TEST(PulsarMessages, WhatAnAnswerLacks) {
    const TPulsarAnswer empty = ReadPulsarAnswer(Frame(Field(0x06, "2024130514050") + Field(0x09, "x")));
    EXPECT_EQ(empty.ReferenceNumber(), ",,");
    EXPECT_EQ(empty.TransDate(), "20000101");
    EXPECT_EQ(empty.TransTime(), "000000");
    EXPECT_TRUE(empty.Signature);
    EXPECT_EQ(empty.Status, 0);
    EXPECT_EQ(empty.ResponseCode, "");
    EXPECT_TRUE(ReadPulsarAnswer(Frame(Field(0x09, "0"))).Signature);
    EXPECT_EQ(ReadPulsarAnswer(Frame(Field(0x27, "OK") + Field(0x17, "x"))).Status, 0);
    // Only blanks are taken off.
    EXPECT_EQ(ReadPulsarAnswer(Frame(Field(0x0D, " A\t  "))).AuthCode, " A\t");
}

TEST(PulsarMessages, AFrameThatReachesPastItsEndFails) {
    const std::string good = Frame(Field(0x27, "1"));
    std::string longL = good;
    longL[1] = 5;
    const std::string overlongField = pulsar::WithCrc(std::string("\x02\x04\x00\x27\x02\x00\x31", 7));
    for (const std::string& bad :
         {good.substr(0, 4), std::string(), longL, overlongField, pulsar::Frame(std::string("\x01", 1), '\x01')}) {
        EXPECT_THAT([&] { ReadPulsarAnswer(bad); }, ThrowsMessage<std::runtime_error>(StrEq(kPulsarBadFrameText)));
    }
    EXPECT_EQ(ReadPulsarAnswer(good).Status, 1);
}

TEST(PulsarMessages, AnyChangedByteBreaksTheCrc) {
    const std::string good = Frame(Field(0x27, "1") + Field(0x0D, "123456"));
    EXPECT_NO_THROW(CheckPulsarCrc(good));
    for (size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] ^= 0x20;
        EXPECT_THAT([&] { CheckPulsarCrc(bad); }, ThrowsMessage<std::runtime_error>(StrEq(kPulsarBadCrcText))) << i;
    }
}

}  // namespace
