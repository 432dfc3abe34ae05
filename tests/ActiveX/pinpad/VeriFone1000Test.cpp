#include "ActiveX/base/untErrors.h"
#include "ActiveX/pinpad/fmuInputPINBlock.h"
#include "ActiveX/pinpad/fmuPINPadVeryFone1000.h"
#include "ActiveX/pinpad/untPINPadVeryFone1000.h"
#include "common/rtl/Format.h"
#include "common/rtl/Registry.h"
#include "tests/standins/ScriptedPad.h"
#include "tests/support/Operator.h"
#include "tests/support/OwnLog.h"
#include "tests/support/Sandbox.h"

namespace {

using namespace verifone;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Pad = TPINPadVeryFone1000;

const std::string kCard = "4111111111111111";
const std::string kKey = "0123456789ABCDEF";
const std::string kBlock = "A1B2C3D4E5F60718";
const std::string kPINAnswer = DataFrame("71.00401" + kBlock);
const std::string kCancelled = "-5 " + FindCommonError(-5)->Description;

std::string PINRequest(const std::string& key = kKey) {
    return DataFrame("Z62." + kCard + FS + key + "0404NSUM 1.50" + FS + "ENTER PIN" + FS + "WAIT");
}

std::string MACRequest(const std::string& data = "12345678") {
    return DataFrame("Z664002" + FS + "0123456789000000" + FS + FS + data);
}

std::string Corrupted(std::string frame) {
    frame.back() ^= 1;
    return frame;
}

std::string NoLink(const std::string& reason) {
    return "-2008 Отсутствует связь с PIN-падом (" + reason + ")";
}

// What the operation gives, or its failure's code and description.
std::string Outcome(const std::function<std::string()>& operation) try {
    return operation();
} catch (const EErrorDrv& error) {
    return Format("%d %s", error.Code, error.Description);
}

struct Case {
    const char* Name;
    ScriptedPad::Script Script;
    std::string Outcome;
};

class VeriFone1000 : public testing::Test {
protected:
    ~VeriFone1000() override {
        for (const auto& secret : {kCard, kKey, kBlock}) EXPECT_THAT(log.Text(), Not(HasSubstr(secret)));
    }

    void Open(const ScriptedPad& line) { pad.Open(line.Port(), 9600, 0, ""); }
    std::string GetPIN(const std::string& key = kKey, int timeout = Pad::kNoTimeout) {
        return Outcome([&] { return pad.GetPINBlock(kCard, key, {"SUM 1.50", "ENTER PIN", "WAIT"}, timeout); });
    }
    std::string GetMAC(const std::string& data = "12345678", int timeout = Pad::kNoTimeout) {
        return Outcome([&] { return pad.GetMAC(data, "0123456789", "25", timeout); });
    }
    std::string ReadCard() {
        return Outcome([&] { return pad.ReadCard(); });
    }

    // A line for each case: an operation begins with a purge, which may take the last byte of the one before.
    void Run(const std::vector<Case>& cases, const std::function<std::string()>& operation) {
        for (const Case& test : cases) {
            SCOPED_TRACE(test.Name);
            const ScriptedPad line(Opened('0', "", test.Script));
            Open(line);
            EXPECT_EQ(operation(), test.Outcome);
            pad.Close();
        }
    }

    // The operator's step for the window runs once the operation dispatches messages.
    std::string BehindWindow(const std::function<std::string()>& operation) {
        TfrmInputPINBlock window([&] { pad.SetCancel(); });
        window.Show();
        return operation();
    }

    OwnLog log;
    Operator op;
    Pad pad;
};

TEST_F(VeriFone1000, OpensWithTheMasterKeyAndTheIdleMessage) {
    const ScriptedPad line({{"\x0F"
                             "087\x0E\x31",
                             NAK},
                            {"\x0F"
                             "087\x0E\x31",
                             ACK},
                            {"\x02Z8HI\x03\x60", ACK}});
    pad.Open(line.Port(), 19200, 7, "HI");

    const TFileHandle port(
        CreateFileA(Format("\\\\.\\COM%d", line.Port()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    DCB settings{.DCBlength = sizeof settings};
    ASSERT_TRUE(GetCommState(port.Get(), &settings));
    EXPECT_EQ(settings.BaudRate, 19200u);
    EXPECT_FALSE(settings.fOutX || settings.fInX || settings.fOutxCtsFlow);
}

TEST_F(VeriFone1000, AFailedOpenGivesItsReasonAndClosesThePort) {
    const auto open = [&](int port, int masterKey) {
        return Outcome([&] { return pad.Open(port, 9600, masterKey, ""), "opened"; });
    };
    EXPECT_EQ(open(200, 0), NoLink("Порт недоступен"));

    const std::string select = ControlFrame("080");
    const ScriptedPad line({{select, ""}, {select, NAK}, {select, "?"}, {select, NAK}, {EOT, ""}});
    EXPECT_EQ(open(line.Port(), 0), NoLink("Нет связи"));
    EXPECT_EQ(open(line.Port(), 0), NoLink("Получен отрицательный ответ"));
    for (const int masterKey : {-1, 10}) {
        EXPECT_EQ(open(ScriptedPad({}).Port(), masterKey), NoLink("Число вне допустимого диапазона"));
    }
    EXPECT_THAT(GetPIN(), StartsWith("-2008"));
}

TEST_F(VeriFone1000, PINEntryRepeatsWhatWasGarbled) {
    const std::string ask = PINRequest();
    const std::string bad = Corrupted(kPINAnswer);
    const std::string refused = NoLink("Получен отрицательный ответ");
    Run({{"plain", {{ask, ACK + kPINAnswer}, {ACK, ""}}, kBlock},
         {"third time lucky",
          {{ask, NAK}, {ask, NAK}, {ask, ACK + bad}, {NAK, bad}, {NAK, kPINAnswer}, {ACK, ""}},
          kBlock},
         {"request refused", {{ask, NAK}, {ask, NAK}, {ask, NAK}, {EOT, ""}}, refused},
         {"answer garbled", {{ask, ACK + bad}, {NAK, bad}, {NAK, bad}, {EOT, ""}}, refused}},
        [&] { return GetPIN(); });
}

TEST_F(VeriFone1000, PINEntryTakesNothingButAWholeAnswer) {
    const std::string ask = PINRequest();
    const std::string badLength = NoLink("Неверная длина ответа!");
    Run({{"customer gives up", {{ask, ACK + EOT}}, "-2009 ПИН-код не введен"},
         {"no frame", {{ask, ACK + "?"}}, NoLink("Получен неожиданный ответ!")},
         {"short", {{ask, ACK + DataFrame("71.0040" + kBlock)}, {ACK, ""}}, badLength},
         {"long", {{ask, ACK + DataFrame("71.00401" + kBlock + "0")}, {ACK, ""}}, badLength},
         {"endless", {{ask, ACK + "\x02" + std::string(1100, '7')}}, badLength},
         {"silent", {{ask, ""}}, "-199 Нет связи"},
         {"breaks off", {{ask, ACK + kPINAnswer.substr(0, 20)}}, "-199 Нет связи"}},
        [&] { return GetPIN(); });
}

TEST_F(VeriFone1000, PINEntryPadsTheKeyAndKeepsItsTimeLimit) {
    Run({{"short key", {{PINRequest("0000000123456789"), ACK + kPINAnswer}, {ACK, ""}}, kBlock}},
        [&] { return GetPIN("0123456789", 30); });
    Run({{"long key, no answer", {{PINRequest(std::string(88, '0') + kKey + kKey), ACK}}, "-199 Нет связи"}},
        [&] { return GetPIN(kKey + kKey, 1); });
}

TEST_F(VeriFone1000, WaitsForASlowCustomer) {
    ScriptedPad line(Opened('0', "", {{PINRequest(), ACK}, {ACK, ""}}));
    Open(line);
    const DWORD start = GetTickCount();
    op.Expect("Введите пин-код").WaitUntil([&] { return GetTickCount() - start > 1700; }).Do([&](auto&) {
        line.Say(kPINAnswer);
    });
    EXPECT_EQ(BehindWindow([&] { return GetPIN(); }), kBlock);
}

TEST_F(VeriFone1000, CancelEndsTheWaitAndTellsThePad) {
    const auto cancelled = [&](std::function<std::string()> operation) {
        return [this, operation] {
            op.Expect("Введите пин-код").Press("Отмена");
            return BehindWindow(operation);
        };
    };
    const std::string abort = DataFrame("72");
    Run({{"PIN", {{PINRequest(), ACK}, {abort, ACK}}, kCancelled},
         {"deaf pad", {{PINRequest(), ACK}, {abort, ""}, {EOT, ""}}, kCancelled}},
        cancelled([&] { return GetPIN(); }));
    Run({{"MAC", {{MACRequest(), ACK}, {abort, ACK}}, kCancelled}}, cancelled([&] { return GetMAC(); }));
    Run({{"card", {}, kCancelled}}, cancelled([&] { return ReadCard(); }));
    Run({{"afterwards", {{PINRequest(), ACK + kPINAnswer}, {ACK, ""}}, kBlock}}, [&] { return GetPIN(); });
}

TEST_F(VeriFone1000, MACDataGoesInWholeBlocks) {
    const std::string longest(224, '5');
    for (const auto& [data, sent] :
         {std::pair{"12345678"s, "12345678"s}, {"123456789", "123456789\0\0\0\0\0\0\0"s}, {longest, longest}}) {
        Run({{"taken", {{MACRequest(sent), ACK + DataFrame("Z670" + kBlock)}, {ACK, ""}}, kBlock}},
            [&] { return GetMAC(data); });
    }
    Run({{"too long", {}, NoLink("МАС подпись не получена")}}, [&] { return GetMAC(longest + '5'); });
}

TEST_F(VeriFone1000, EveryFailureOfAMACIsTheLinks) {
    const std::string ask = MACRequest();
    const std::string noMAC = NoLink("МАС подпись не получена");
    Run({{"refused", {{ask, ACK + DataFrame("Z671" + kBlock)}, {ACK, ""}}, noMAC},
         {"short", {{ask, ACK + DataFrame("Z670A1B2")}, {ACK, ""}}, noMAC},
         {"long", {{ask, ACK + DataFrame("Z670" + kBlock + "0")}, {ACK, ""}}, noMAC},
         {"ended", {{ask, ACK + EOT}}, NoLink("ПИН-код не введен")},
         {"late", {{ask, ACK}}, NoLink("Нет связи")}},
        [&] { return GetMAC("12345678", 2); });
}

TEST_F(VeriFone1000, ReadsACardFromTheBlocksThatWereSent) {
    const std::string badCard = NoLink("Карта прочитана с ошибками");
    const std::string swipe = ControlFrame("\x11" + kCard + "#\x06=2512#");
    const std::pair<std::string, std::string> cases[] = {
        {swipe, kCard + "=2512"},
        {Corrupted(swipe), badCard},
        {ControlFrame("\x01#"), badCard},
        {ControlFrame("\x05=25"), badCard},
        {ControlFrame("\x02=#\0#"s), badCard},
        {swipe.substr(0, 9), NoLink("Нет связи")},
        {"?", NoLink("Получен неожиданный ответ!")},
        {"\x0F" + std::string(1025, '4'), badCard},
    };
    ScriptedPad line(Opened('0', ""));
    Open(line);
    for (const auto& [bytes, outcome] : cases) {
        op.Expect("Введите пин-код").Do([&](auto&) { line.Say(bytes); });
        EXPECT_EQ(BehindWindow([&] { return ReadCard(); }), outcome) << testing::PrintToString(bytes);
    }
}

const std::string kSettingsText =
    "PortNumber=3\r\nPortSpeed=28800\r\nMasterKey=4\r\nWorkKey=0123456789ABCDEF\r\nIdleMessage=HELLO\r\n"
    "WelcomeMessage1=SUM [SUM]\r\nWelcomeMessage2=ENTER PIN\r\nWelcomeMessage3=WAIT\r\nBINS=4***|1|2|AB\x03"
    "5***|2\r\n";

TEST(VeriFone1000Settings, HaveATextAndARegistryForm) {
    TPINPadParams settings;
    settings.LoadFromText(kSettingsText);
    TRegistry key;
    ASSERT_TRUE(key.OpenKey("\\Pad", true));
    settings.SaveValues(key, "\\Pad");
    EXPECT_EQ(key.ReadInteger("PINKeybPortSpeed"), 28800);
    EXPECT_EQ(key.ReadString("PINKeybBINS"), "4***|1|2|AB\r\n5***|2");

    settings.LoadFromText("PortNumber=x\r\nPortSpeed=");
    EXPECT_THAT(settings.SaveToText(), StartsWith("PortNumber=1\r\nPortSpeed=9600\r\nMasterKey=0\r\nWorkKey=\r\n"));
    settings.LoadValues(key, "\\Pad");
    EXPECT_EQ(settings.SaveToText(), kSettingsText);
}

TEST_F(VeriFone1000, TheFormStoresEachFieldInItsSetting) {
    op.Expect("PIN-пад VeriFone 1000 +/SE")
        .Choose("COM порт:", "COM 3")
        .Choose("Скорость:", "28800 бод")
        .Type("Мастер ключ:", "4")
        .Type("Рабочий ключ:", "0123456789abcdef99")
        .Type("Сообщение при простое:", "hello")
        .Set("Сообщение 1 при вводе:", "SUM [SUM]")
        .Set("Сообщение 2 при вводе:", "ENTER PIN")
        .Set("Сообщение после ввода:", "WAIT")
        .Set("Коды платежных карт:", "4***|1|2|AB\r\n5***|2")
        .Press("OK");
    TPINPadParams settings;
    EXPECT_EQ(TfrmPINPadVeryFone1000(settings).ShowModal(), IDOK);
    EXPECT_EQ(settings.SaveToText(), kSettingsText);
}

TEST_F(VeriFone1000, TheFormTestsWhatItShowsAndStoresNoneOfIt) {
    const ScriptedPad line(Opened('4', "HELLO", {{ControlFrame("084"), ""}}));
    op.Expect("PIN-пад VeriFone 1000")
        .Choose("COM порт:", Format("COM %d", line.Port()))
        .Type("Мастер ключ:", "4")
        .Set("Сообщение при простое:", "HELLO")
        .Press("Тест")
        .Press("Тест")
        .Press("Отмена");
    op.Expect("PIN-пад успешно подключен!").Press("OK");
    op.Expect("Отсутствует связь с PIN-падом (Нет связи)").Press("OK");
    TPINPadParams settings;
    EXPECT_EQ(TfrmPINPadVeryFone1000(settings).ShowModal(), IDCANCEL);
    EXPECT_EQ(settings.SaveToText(), TPINPadParams().SaveToText());
    EXPECT_THAT(op.ProgressMessages(), ElementsAre("Производится подключение PIN-пада. Подождите..."));
}

}  // namespace
