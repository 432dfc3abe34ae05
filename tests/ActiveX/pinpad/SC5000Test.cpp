#include "ActiveX/pinpad/fmuPINPadSC5000.h"
#include "ActiveX/pinpad/untPINPadVeryFoneSC5000.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Registry.h"
#include "tests/standins/ScriptedPad.h"
#include "tests/support/Operator.h"
#include "tests/support/Sandbox.h"

namespace {

std::string Bytes(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

const std::string ACK = "\x06";
// No first text, "70", "11", "WWWW", number 1.
const std::string kRequest = Bytes("02180012000019020037303802003131460400575757574B010031BF46");
// 0x43 "OK  ", 0x50 "C", 0x46 "XY".
const std::string kAnswer = Bytes("0210004304004F4B2020500100434602005859F251");
const std::string kWrongCrc = kAnswer.substr(0, kAnswer.size() - 1) + '?';

TEST(SC5000, TakesOnlyAnAnswerThatIsWholeAndChecks) {
    const std::pair<ScriptedPad::Script, std::string> cases[] = {
        {{{kRequest, ACK + kAnswer}, {ACK, ""}}, "OK|XY"},
        {{{kRequest, ACK + Bytes("0205004302004F4BB068")}, {ACK, ""}}, "OK|WWWW"},
        {{{kRequest, ACK + kWrongCrc}}, "Неверная контрольная сумма в файле"},
        {{{kRequest, "\x15" + kAnswer}}, "abort"},
        {{{kRequest, ACK + kAnswer.substr(0, kAnswer.size() - 1)}}, "abort"},
        // The CRC is right, but a value, and then a length, reaches beyond the fields.
        {{{kRequest, ACK + Bytes("0205004303004F4B246B")}}, "abort"},
        {{{kRequest, ACK + Bytes("0207004302004F4B4600B9BF")}}, "abort"},
    };
    for (const auto& [script, expected] : cases) {
        const ScriptedPad line(script);
        TPINPadSC5000Params settings;
        settings.PortNumber = line.Port();
        TPINPadVeryFoneSC5000 pad;
        pad.Open(settings);
        std::string outcome;
        try {
            const auto answer = pad.Exchange("", 1, "WWWW");
            outcome = answer.Text + '|' + answer.SecondText;
        } catch (const EAbort&) {
            outcome = "abort";
        } catch (const std::exception& failure) {
            outcome = failure.what();
        }
        EXPECT_EQ(outcome, expected) << testing::PrintToString(script.front().Says);
    }
}

const std::string kSettingsText =
    "PortNumber=32\r\nPortSpeed=12\r\nPortStopBits=2\r\nPortDataBits=3\r\nPortParity=1\r\n";

TEST(SC5000, SettingsReachTheRegistryAndThePort) {
    TPINPadSC5000Params settings;
    settings.LoadFromText(kSettingsText);
    TCommDeviceCOM port;
    settings.ApplyTo(port);
    EXPECT_EQ((std::array{port.PortNumber(), port.BaudIndex(), port.StopBitsIndex(), port.DataBitsIndex(),
                          port.ParityIndex()}),
              (std::array{32, 12, 2, 3, 1}));

    TRegistry key;
    ASSERT_TRUE(key.OpenKey("\\Pad", true));
    settings.SaveValues(key, "\\Pad");
    EXPECT_EQ(key.ReadInteger("PINKeybSC5000PortDataBits"), 3);

    EXPECT_THROW(settings.LoadFromText("PortSpeed=fast"), EConvertError);
    settings.LoadFromText("");
    EXPECT_EQ(settings.SaveToText(),
              "PortNumber=1\r\nPortSpeed=6\r\nPortStopBits=0\r\nPortDataBits=4\r\nPortParity=0\r\n");
}

TEST(SC5000, TheFormShowsAndStoresIndexes) {
    TPINPadSC5000Params settings;
    settings.LoadFromText(kSettingsText);
    Operator op;
    op.Expect("PIN-пад VeriFone SC5000")
        .Check("COM порт:", "COM 32")
        .Check("Скорость:", "115200 бод")
        .Check("Битов данных", "7 бит")
        .Check("Четность", "Нечетность")
        .Check("Стоповые биты:", "2 бит")
        .Choose("Скорость:", "57600 бод")
        .Press("OK");
    EXPECT_EQ(TfrmPINPadSC5000(settings).ShowModal(), IDOK);
    EXPECT_EQ(settings.PortSpeed, 11);
}

TEST(SC5000, TheConnectionTestSaysNothingOfASilentPad) {
    const ScriptedPad line({{kRequest, ""}, {kRequest, ACK + kWrongCrc}, {kRequest, ACK + kAnswer}, {ACK, ""}});
    Operator op;
    op.Expect("PIN-пад VeriFone SC5000")
        .Choose("COM порт:", Format("COM %d", line.Port()))
        .Press("Тест")
        .Press("Тест")
        .Press("Тест")
        .Press("Отмена");
    op.Expect("Неверная контрольная сумма в файле").Press("OK");
    op.Expect("PIN-пад успешно подключен!").Press("OK");
    TPINPadSC5000Params settings;
    EXPECT_EQ(TfrmPINPadSC5000(settings).ShowModal(), IDCANCEL);
    EXPECT_EQ(settings.PortNumber, line.Port());
}

}  // namespace
