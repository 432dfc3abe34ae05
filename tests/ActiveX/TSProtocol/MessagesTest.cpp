#include "ActiveX/TSProtocol/untTSUtils.h"
#include "tests/ActiveX/TSProtocol/TrposHost.h"

using namespace testing;
using namespace std::string_literals;

namespace {

const TDateTime kNow{2025, 1, 31, 18, 30, 15};

TTSReply Parse(const std::string& body, const TDateTime& now = kNow) {
    return ParseTSReply(body, BuildTSAuthRequest({.Header = {1, "", "0123"}}), now);
}

}  // namespace

TEST(TrposMessages, LengthsInRequests) {
    const auto body = [](size_t digits) { return BuildTSAuthRequest({.Track2 = std::string(digits, '7')}).Body; };
    EXPECT_THAT(body(126), EndsWith("\x06\x7E" + std::string(126, '7')));
    EXPECT_THAT(body(127), EndsWith("\x06\x82\x00\x7F"s + std::string(127, '7')));
    EXPECT_THAT(body(300), EndsWith("\x06\x82\x01\x2C" + std::string(300, '7')));
    EXPECT_THROW(body(65536), std::range_error);
    EXPECT_EQ(BuildTSJournalRequest({7, "", "12"}).Body, Field(1, "JRN") + Field(2, "07") + Field(3, "0000000012"));
}

TEST(TrposMessages, TagsAndLengthsInReplies) {
    const std::string text(300, 'x');
    // A two-byte tag whose second byte is that of the approval, both long lengths, and a byte left over.
    const TTSReply reply = Parse("\x9F\xA1\x01Y\x8C\x81\x02QQ\x9C\x82\x01\x2C" + text + "\xA1");
    EXPECT_THAT(std::tie(reply.Approval, reply.AuthCode, reply.ReceiptText),
                FieldsAre(TTSApproval::NotStated, "QQ", text));

    for (const std::string& body : {"\x8C\x03QQ"s, "\x9F\x01"s, "\x8C\x81"s, "\x8C\x82\x00"s, "\x8C\xFF\xFF\xFFQ"s}) {
        EXPECT_THROW(Parse(Field(0xA1, "Y") + body), std::runtime_error);
        EXPECT_EQ(ConcealTSBody(body), std::nullopt);
    }
}

TEST(TrposMessages, Echoes) {
    const std::pair<std::string, bool> cases[] = {
        {Field(0x81, "PUR") + Field(0x83, "0000000123"), false},
        {Field(0x83, "123"), false},
        {Field(0x83, "1230"), true},
        {Field(0x81, "REF") + Field(0x83, "123"), true},
    };
    for (const auto& [body, mismatch] : cases) EXPECT_EQ(Parse(body).Mismatch, mismatch) << PrintToString(body);
}

TEST(TrposMessages, DateAndTime) {
    const std::tuple<TDateTime, std::string, std::string> dates[] = {
        {kNow, "990115", "15.01.2025"},           {kNow, "000201", "01.02.2025"},
        {kNow, "001231", "31.12.2024"},           {{2025, 3, 1}, "000228", "28.02.2025"},
        {{2025, 12, 31}, "000101", "01.01.2026"}, {kNow, "000431", "31.01.2025"},
        {kNow, "00xx05", "05.01.2025"},           {kNow, "", "01.01.2025"},
    };
    for (const auto& [today, text, date] : dates) EXPECT_EQ(DateToStr(Parse(Field(0x8D, text), today).Date), date);

    const std::pair<std::string, std::string> times[] = {
        {"1405", "14:05:00"}, {"14", "14:00:00"}, {"2460", "18:30:15"}};
    for (const auto& [text, time] : times) EXPECT_EQ(TimeToStr(Parse(Field(0x8E, text)).Time), time);
}
