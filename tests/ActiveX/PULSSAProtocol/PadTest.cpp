/*
 * Runs sales through protocol 6 between two test doubles: a scripted PIN pad reached by its port,
 * and a terminal that exchanges SA000001.REQ and SA000001.RES in a folder. Connect gives the
 * driver the pad's port and keys, Echo turns a request into its own approval, and the tests then
 * compare the request, the stored copy and the log. A pad has to exist before Connect, and the
 * operator's answers are queued before the call that needs them.
 */
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/standins/PulsarFrames.h"
#include "tests/standins/ScriptedPad.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using namespace verifone;
using pulsar::Field;
using pulsar::Frame;

namespace {

const std::string kPadKey = "1122334455667788";
const std::string kMAC = "0123456789ABCDEF";

class PULSSAWithPad : public Test {
protected:
    // PINPadProps is one setting that holds a list of its own, with the byte 2 between its
    // entries. The [SUM] marks are filled in by the driver, which the frame expected for the PIN
    // shows.
    void Connect(const ScriptedPad& pad, const Driver::Settings& more = {}) {
        driver.SetProtocolSettings({{"TerminalID", "00000001"},
                                    {"PINPadProps", Format("PortNumber=%d\2MasterKey=1\2WorkKey=%s\2IdleMessage=HELLO\2"
                                                           "WelcomeMessage1=SUM [SUM]\2WelcomeMessage2=PIN\2"
                                                           "WelcomeMessage3=[SUM] [SUM]\2BINS=",
                                                           pad.Port(), kPadKey)}});
        driver.SetProtocolSettings(more);
    }

    Driver driver{6};
    // Declared after the driver because it is built from the driver's folder.
    FolderClient terminal{driver.PathAC(), "SA000001.REQ", "SA000001.RES"};
};

// The request's fields, its moment and the CRC left out, and the status of an approval added.
std::string Echo(const std::string& request) {
    const std::string fields = request.substr(3, request.size() - 5);
    // The explicit length 3 keeps the zero byte, which would otherwise end the literal. The tag
    // 0x15 is followed by the length 0x000E, low byte first, so 3 + 14 = 17 bytes are cut out.
    const size_t at = fields.find(std::string("\x15\x0E\x00", 3));
    return Frame(fields.substr(0, at) + fields.substr(at + 17) + Field(0x27, "1"));
}

TEST_F(PULSSAWithPad, ATypedSaleWithPINAndMAC) {
    const std::string pinRequest =
        DataFrame("Z62." + kTestCard + FS + kPadKey + "0404NSUM 123.40" + FS + "PIN" + FS + "123.40 123.40");
    // Amount, currency, card, operation and terminal, in blocks of eight.
    const std::string macData = "12340810" + kTestCard + "1" + "00000001" + std::string(7, '\0');
    // The pad is opened twice, for the PIN and then for the MAC, so the turns of the second
    // session are appended to the same script. The MAC data has 8 + 16 + 1 + 8 = 33 characters,
    // and seven zero bytes bring it to 40, five blocks.
    ScriptedPad::Script script =
        Opened('1', "HELLO", {{pinRequest, ACK + DataFrame("71.00401" + kTestPINBlock)}, {ACK, ""}});
    for (const auto& turn : Opened(
             '1', "HELLO",
             {{DataFrame("Z664001" + FS + kPadKey + FS + FS + macData), ACK + DataFrame("Z670" + kMAC)}, {ACK, ""}})) {
        script.push_back(turn);
    }
    const ScriptedPad pad(script);
    Connect(pad, {{"EnableMAC", "-1"}});
    driver.Set({{"EnableKeyboardCardEntry", true}, {"EnablePINIdentif", true}, {"EnableSignIdentif", false}});
    terminal.React(Echo);
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Ввод карты вручную");
    driver.Operator.Expect("Введите пин-код");
    driver.Operator.Expect("Обмен данными с PIN-падом");

    ASSERT_EQ(driver.Authorize(0, 123.4, {{"CardNumber", kTestCard}, {"CardExpDate", "01.08.2027"}}), 0)
        << driver.Description();
    ASSERT_THAT(terminal.Requests(), SizeIs(1));
    const std::string request = terminal.Requests()[0];
    // The expiry date goes out as year and month: 01.08.2027 becomes 2708.
    for (const std::string& field : {Field(0x08, "1"), Field(0x09, "1"), Field(0x0A, kTestCard), Field(0x0B, "2708"),
                                     Field(0x10, kTestPINBlock), Field(0x24, kMAC)}) {
        EXPECT_THAT(request, HasSubstr(field));
    }
    // The copy keeps every length, and of the card its last four characters.
    const std::string copy = FileContent(driver.PathDB() + "SA000001.RES");
    for (const std::string& field :
         {Field(0x0A, "************5678"), Field(0x0B, "****"), Field(0x10, std::string(16, '*')), Field(0x24, kMAC)}) {
        EXPECT_THAT(copy, HasSubstr(field));
    }
    ExpectNoSecrets(driver);
    EXPECT_THAT(driver.Log(), Not(HasSubstr(kPadKey)));
}

TEST_F(PULSSAWithPad, TheBanksReaderReadsTheCardBeforeTheSale) {
    const std::string data = ";" + kTestTrack + "?";
    // The track has 37 characters, and with its two marks the data has 39, so the leading byte is
    // 40.
    const std::string swipe = ControlFrame(static_cast<char>(data.size() + 1) + data + "#");
    // No card is known yet: the pad opens with the settings' own master key.
    ScriptedPad pad(Opened('1', "HELLO"));
    Connect(pad, {{"TypeCardReader", "1"}});
    driver.Set({{"EnablePINIdentif", false}, {"EnableSignIdentif", true}});
    terminal.React(Echo);
    driver.Set("Sum", 10.0);
    // The swipe must wait until the pad has passed its opening turns. No button is pressed here:
    // the card itself lets the preparation go on.
    driver.Operator.Expect("Считайте карту в терминале").WaitUntil([&] { return pad.Reached(2); }).Do([&](auto&) {
        pad.Say(swipe);
    });

    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0) << driver.Description();
    EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0) << driver.Description();
    ASSERT_THAT(terminal.Requests(), SizeIs(1));
    EXPECT_THAT(terminal.Requests()[0], HasSubstr(Field(0x0C, kTestTrack)));
    EXPECT_THAT(FileContent(driver.PathDB() + "SA000001.RES"), HasSubstr(Field(0x0C, std::string(37, '*'))));
}

TEST_F(PULSSAWithPad, TheOperatorMayStopTheCardRead) {
    const ScriptedPad pad(Opened('1', "HELLO"));
    Connect(pad, {{"TypeCardReader", "1"}});
    driver.Operator.Expect("Считайте карту в терминале").WaitUntil([&] { return pad.Reached(2); }).Press("Отмена");
    // The stopped preparation leaves nothing to authorize, so the second call fails by itself and
    // no request file is written.
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -5);
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
    EXPECT_THAT(terminal.Requests(), IsEmpty());
}

}  // namespace
