#include <gmock/gmock.h>

#include <functional>
#include <utility>

#include "ActiveX/UCSProtocol/untUCSdll.h"
#include "common/rtl/DateTime.h"
#include "tests/standins/UcsLibrary.h"
#include "tests/support/OwnLog.h"
#include "tests/support/Results.h"
#include "tests/support/Sandbox.h"
#include "tests/support/StillClock.h"

using namespace testing;

namespace {

class UcsWrapper : public Test {
protected:
    UcsWrapper() {
        library.Install();
        dll.SetDllName(folder);
        dll.CfgPath = "..\\micromgl.cfg";
    }

    int Send(const std::string& tid, const std::string& data, TUCSCommand& answer) {
        dll.SendPacket('1', '0', tid, data);
        return dll.Exchange(answer);
    }

    const std::string folder = TestFolder("AC");
    OwnLog log;
    UcsLibrary library{folder};
    StillClock clock;
    TUCSDll dll{&clock};
    TUCSCommand answer;
};

}  // namespace

TEST_F(UcsWrapper, RequestLayout) {
    library.Replies["10"] = {{{"3201ЧЕК"}, 0}};
    EXPECT_EQ(Send("7", "000000001234", answer), 0);
    // A TID of more than ten characters is sent whole; the protocol never gives one.
    Send("12345678901", "", answer);
    EXPECT_THAT(library.Requests, ElementsAre("100000000007"
                                              "0C"
                                              "000000001234",
                                              "1012345678901"
                                              "00"));
    EXPECT_EQ(CodeOf([&] { dll.SendPacket('2', '0', "1", std::string(305, 'x')); }), 0);
    EXPECT_EQ(CodeOf([&] { dll.SendPacket('2', '0', "1", std::string(306, 'x')); }), -10);
    // The buffer stays empty, so that nothing of an earlier request goes out.
    dll.Exchange(answer);
    EXPECT_EQ(library.Requests.back(), "");
}

TEST_F(UcsWrapper, AnswerPackets) {
    library.Replies["10"] = {{{"32"
                               "1СТРОКА",
                               "", "6Xab"},
                              3}};
    EXPECT_EQ(Send("7", "", answer), 0);
    EXPECT_EQ(answer.PacketClass, '3');
    EXPECT_EQ(answer.PacketCode, '2');
    EXPECT_EQ(answer.TID, "0000000007");
    EXPECT_EQ(answer.DataLength, 7);
    EXPECT_EQ(answer.Data, "1СТРОКА");
    // An answer that the library left all NUL is empty.
    EXPECT_EQ(dll.Poll(answer), 0);
    EXPECT_EQ(answer.PacketClass, '\0');
    EXPECT_EQ(answer.TID, "");
    EXPECT_EQ(answer.DataLength, 0);
    EXPECT_EQ(answer.Data, "");
    EXPECT_EQ(dll.Poll(answer), 3);
    EXPECT_EQ(answer.Data, "ab");
    EXPECT_THAT(log.Text(), HasSubstr("Получен пакет 6-X. TID = 0000000007, Len = 2, Data = ab"));
}

TEST_F(UcsWrapper, RequestsArePaced) {
    Send("1", "", answer);
    EXPECT_THAT(clock.Pauses, IsEmpty());
    dll.SetNextAllowed(10000);
    clock.Spend(2500);
    Send("1", "", answer);
    dll.Poll(answer);
    // Across the wrap of the tick count.
    dll.SetNextAllowed(17000);
    Send("1", "", answer);
    dll.SetNextAllowed(3000);
    clock.Spend(3001);
    Send("1", "", answer);
    EXPECT_THAT(clock.Pauses, ElementsAre(7500, 17000));
    EXPECT_THAT(log.Text(), HasSubstr("Need wait 7500ms"));
}

// The terminal's interval passes while the host's messages are handled, and the host may have the driver send another
// request meanwhile: the request that waited must still be its own.
TEST_F(UcsWrapper, ARequestIsBuiltOnceItsPauseIsOver) {
    class BusyClock : public StillClock {
    public:
        void Pause(DWORD milliseconds) override {
            StillClock::Pause(milliseconds);
            if (auto during = std::exchange(During, nullptr)) during();
        }
        std::function<void()> During;
    } busy;
    TUCSDll paced{&busy};
    paced.SetDllName(folder);
    paced.CfgPath = "..\\micromgl.cfg";
    paced.SetNextAllowed(3000);
    busy.During = [&] {
        paced.SendPacket('1', '0', "1", "000000000500");
        paced.Exchange(answer);
    };
    paced.SendPacket('3', '0', "1", "1");
    paced.Exchange(answer);
    EXPECT_THAT(busy.Pauses, ElementsAre(3000));
    EXPECT_THAT(library.Requests, ElementsAre("100000000001"
                                              "0C"
                                              "000000000500",
                                              "300000000001"
                                              "01"
                                              "1"));
}

TEST_F(UcsWrapper, LoadFailures) {
    dll.CfgPath = "none.cfg";
    EXPECT_EQ(CodeOf([&] { Send("1", "", answer); }), -2001);
    EXPECT_FALSE(library.Loaded());
    EXPECT_THAT(log.Text(), HasSubstr("Ошибка работы с внешней библиотекой: не найден файл " + folder + "none.cfg"));

    dll.CfgPath = "..\\micromgl.cfg";
    library.CreateFails = true;
    EXPECT_EQ(CodeOf([&] { Send("1", "", answer); }), -2001);
    EXPECT_THAT(log.Text(),
                HasSubstr("Ошибка работы с внешней библиотекой: Ошибка инициализации объекта микромодуля EFTPOS"));
    EXPECT_THAT(library.Creates, ElementsAre(folder + "..\\micromgl.cfg"));
    // The library stays, without an object, and tells of it itself.
    EXPECT_EQ(Send("1", "", answer), 1);
    EXPECT_EQ(library.CallsWithoutObject, 1);
    EXPECT_THAT(library.Creates, SizeIs(1));
    dll.Unload();
    EXPECT_FALSE(library.Loaded());
    EXPECT_EQ(library.Destroys, 0);

    library.CreateFails = false;
    Send("1", "", answer);
    dll.Unload();
    EXPECT_EQ(library.Destroys, 1);

    library.RemoveLibrary();
    EXPECT_EQ(CodeOf([&] { Send("1", "", answer); }), -2001);
    EXPECT_THAT(log.Text(), HasSubstr("(не удалось загрузить библиотеку ucs_ms.dll для работы с EFTPOS:"));
}

TEST(UcsAuthorisation, Fields) {
    const TUCSAuthorisationResponseData data = ParseUCSAuthorisation(UcsAuthorisation());
    EXPECT_EQ(data.OpType, '0');
    EXPECT_EQ(data.TransSum, "000000012345");
    EXPECT_EQ(data.TransCurrency, "643");
    EXPECT_EQ(data.Date, "05.03.2024");
    EXPECT_EQ(data.Time, "14:15:16");
    EXPECT_EQ(data.MerchantID, "MERCHANT0000001");
    EXPECT_EQ(data.UniqueRef, "UNIQUEREF001");
    EXPECT_EQ(data.ResponseCode, "00");
    EXPECT_EQ(data.ConfirmCode, "CONF01");
    EXPECT_EQ(data.CardDetails, "427638******5678=2708");
    EXPECT_EQ(data.CardType, "VISA");
    EXPECT_EQ(data.Message, "ОДОБРЕНО");
    EXPECT_EQ(data.AdditionalData, "EXTRA");

    // A field without its ESC is empty, and the next one starts a character further; the card's details without
    // theirs run to the end, and nothing follows them.
    const std::string fixed = UcsAuthorisation().substr(0, 59);
    const TUCSAuthorisationResponseData short_ = ParseUCSAuthorisation(fixed + "C\x1B" + "4276\x1B" + "VISA");
    EXPECT_EQ(short_.CardDetails, "4276");
    EXPECT_EQ(short_.CardType, "");
    EXPECT_EQ(short_.Message, "");
    EXPECT_EQ(short_.AdditionalData, "SA");
    const std::string open = fixed + "CONF\x1B" + "4276380012345678=2708";
    const TUCSAuthorisationResponseData unended = ParseUCSAuthorisation(open);
    EXPECT_EQ(unended.ConfirmCode, "CONF");
    EXPECT_EQ(unended.CardDetails, "4276380012345678=2708");
    EXPECT_EQ(unended.CardType, "");
    EXPECT_EQ(unended.AdditionalData, "");
    EXPECT_EQ(UCSAuthorisationForLog(open), fixed + "CONF\x1B" + "************5678");
    EXPECT_EQ(UCSAuthorisationForLog(UcsAuthorisation("00", "4276380012345678=2708")), fixed +
                                                                                           "CONF01\x1B"
                                                                                           "************5678\x1B"
                                                                                           "VISA\x1BОДОБРЕНО\x1B"
                                                                                           "EXTRA");

    // A date or time that does not convert is the present one.
    std::string bad = UcsAuthorisation();
    bad.replace(20, 2, "13");
    bad.replace(24, 2, "x1");
    const TUCSAuthorisationResponseData now = ParseUCSAuthorisation(bad);
    EXPECT_NE(now.Date, "05.03.2024");
    EXPECT_NE(now.Time, "14:15:16");
    EXPECT_EQ(now.ResponseCode, "00");
    EXPECT_EQ(ParseUCSAuthorisation("").Date, DateToStr(Now()));
}
