/*
 * Runs card sales through a scripted PIN pad and a bank that trades request and answer files in a
 * folder, and checks where the PIN block and the keys end up. A test scripts its pad before it
 * calls Connect, because the pad's port goes into the settings that Connect writes. The sale then
 * asks the pad for a PIN and writes the bank's request only once it has one. The last test needs
 * no pad and follows the pad's settings through nested forms.
 */
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/standins/ScriptedPad.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using namespace verifone;

namespace {

// This key goes into the pad's settings as WorkKey, the next one only into a BINS rule, so the key
// in the pad's request tells which of the two the driver chose.
const std::string kPadKey = "1122334455667788";
const std::string kCardKey = "99AABBCCDDEEFF00";

// Both [SUM] marks of WelcomeMessage3 must be filled in: a sale of 123.4 gives "123.40 123.40".
std::string PINRequest(const std::string& key) {
    return DataFrame("Z62." + kTestCard + FS + key + "0404NSUM 123.40" + FS + "PIN" + FS + "123.40 123.40");
}

class ABGWithPIN : public Test {
protected:
    void Connect(const ScriptedPad& pad, const std::string& rules) {
        // The pad's properties travel as one value, PINPadProps, so they are parted by the
        // character 2 inside it.
        const std::string settings = Format(
            "PortNumber=%d\2MasterKey=1\2WorkKey=%s\2IdleMessage=HELLO\2WelcomeMessage1=SUM [SUM]\2"
            "WelcomeMessage2=PIN\2WelcomeMessage3=[SUM] [SUM]\2BINS=%s",
            pad.Port(), kPadKey, rules);
        driver.SetProtocolSettings({{"PINPadProps", settings}});
        driver.Set({{"EnablePINIdentif", true}, {"EnableSignIdentif", false}});
    }

    Driver driver{0};
    FolderClient bank{driver.PathAC(), "$int__i$.001", "$int__o$.001"};
};

TEST_F(ABGWithPIN, TheBlockReachesTheBankAndNothingElse) {
    const ScriptedPad pad(
        Opened('5', "HELLO", {{PINRequest(kCardKey), ACK + DataFrame("71.00401" + kTestPINBlock)}, {ACK, ""}}));
    Connect(pad, "4276************|1|5|" + kCardKey);
    // The answer repeats the request, PIN block and all.
    bank.React([](std::string record) { return record.replace(0, 1, "A"); });
    driver.Operator.Expect("Введите пин-код");

    EXPECT_EQ(driver.Sale(123.4, kTestTrack), 0);
    EXPECT_EQ(driver.GetInt("AuthorizationType"), 2);
    ASSERT_THAT(bank.Requests(), SizeIs(1));
    // The answer differs from the request in its first character only, so the block stands at
    // offset 178 in both.
    EXPECT_EQ(bank.Requests()[0].substr(178, 16), kTestPINBlock);
    EXPECT_THAT(FileContent(driver.PathDB() + "$int__o$.001").substr(178, 16), Each('*'));
    ExpectNoSecrets(driver);
    EXPECT_THAT(driver.Log(),
                AllOf(HasSubstr("OnLineAuthorization"), Not(HasSubstr(kPadKey)), Not(HasSubstr(kCardKey))));
}

TEST_F(ABGWithPIN, WithoutAPINTheBankIsNotAsked) {
    ScriptedPad::Script script = Opened('1', "HELLO", {{PINRequest(kPadKey), ACK}, {DataFrame("72"), ACK}});
    // A second whole session is appended, as one pad serves both sales: the first ends by the
    // operator's cancel (-5), the second by the pad's EOT (-2009).
    for (const auto& turn : Opened('1', "HELLO", {{PINRequest(kPadKey), ACK + EOT}})) script.push_back(turn);
    const ScriptedPad pad(script);
    Connect(pad, "");

    driver.Operator.Expect("Введите пин-код").WaitUntil([&] { return pad.Reached(3); }).Press("Отмена");
    EXPECT_EQ(driver.Sale(123.4, kTestTrack), -5);
    driver.Operator.Expect("Введите пин-код");
    EXPECT_EQ(driver.Sale(123.4, kTestTrack), -2009);
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
}

TEST_F(ABGWithPIN, ThePadsSettingsAreStoredByTheProtocolsOKAlone) {
    const auto padSettings = [&] { return driver.ProtocolSettings().Value("PINPadProps").value(); };
    // The first round accepts 1200 in the pad's own form but cancels the outer one, so the second
    // round must find 9600 again.
    for (const auto& [button, speed] : {std::pair{"Отмена", "PortSpeed=9600"}, {"OK", "PortSpeed=1200"}}) {
        driver.Operator.Expect("Параметры АС").Press("PIN-пад...").Press("PIN-пад...").Press(button);
        driver.Operator.Expect("VeriFone 1000")
            .Check("Скорость:", "9600 бод")
            .Choose("Скорость:", "1200 бод")
            .Press("OK");
        driver.Operator.Expect("VeriFone 1000").Check("Скорость:", "1200 бод").ChangeAll().Press("Отмена");
        EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
        EXPECT_THAT(padSettings(), HasSubstr(speed));
    }
}

}  // namespace
