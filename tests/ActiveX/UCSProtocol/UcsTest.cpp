#include "tests/standins/UcsLibrary.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HostTimer.h"
#include "tests/support/WaitTable.h"

using namespace testing;

namespace {

constexpr int kUcs = 38;
constexpr int kOtherProtocol = 28;  // One that needs nothing in the folder.

// A receipt line, whose first character the protocol skips.
std::string Line(const std::string& text) {
    return "32"
           "0" +
           text;
}

std::string Approval(const std::string& responseCode = "00", const std::string& card = "427638******5678=2708") {
    return "60" + UcsAuthorisation(responseCode, card, responseCode == "00" ? "ОДОБРЕНО" : "НЕТ СРЕДСТВ");
}

void ExpectFields(const Driver& driver, const Driver::Settings& fields) {
    for (const auto& [name, value] : fields) EXPECT_EQ(driver.GetText(name), value) << name;
}

// A terminal that has registered answers "3-1" with a status that asks for nothing.
void Answer(UcsScript& terminal, const std::string& command, std::vector<UcsReply> replies) {
    terminal.Replies["30"] = {{{"3100"}}};
    terminal.Replies[command] = std::move(replies);
}

std::vector<std::string> Commands(const UcsScript& terminal) {
    std::vector<std::string> commands;
    for (const std::string& request : terminal.Requests) commands.push_back(request.substr(0, 2));
    return commands;
}

// It must be in place before the device is made, which registers on it at once.
class Terminal : public OutsideSystem, public UcsLibrary {
public:
    Terminal() : UcsLibrary(TestFolder("AC")) {
        Install();
        Answer(*this, "10", {{{Line("ЧЕК"), Approval()}}});
    }

    void Join(Driver& driver) override { driver_ = &driver; }

    void Arrange(Behaviour behaviour) override {
        Driver& driver = *driver_;
        if (behaviour == Behaviour::IsAbsent) {
            // What a new device meets when the library is not in its folder.
            driver.Set("Protocol", kOtherProtocol);
            RemoveLibrary();
            driver.Set("Protocol", kUcs);
        } else if (!Loaded()) {
            Install();
        }
        const std::string card = kTestCard + "=2708";
        switch (behaviour) {
            case Behaviour::Refuses: Answer(*this, "10", {{{Line("ОТКАЗ"), Approval("05", card)}}}); break;
            case Behaviour::CutsAnswerShort: Answer(*this, "10", {{{Line("ЧЕК")}}}); break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: Answer(*this, "10", {{{"60" + std::string(90, '\xFE')}}}); break;
            default: Answer(*this, "10", {{{Line("ЧЕК"), Approval("00", card)}}}); break;
        }
    }

    int Pay() override { return driver_->Authorize(0, 1234.56); }
    int MoneyRequests() const override {
        return std::ranges::count_if(Requests, [](const std::string& request) { return request[0] == '1'; });
    }

    void CheckApproved() override {
        EXPECT_THAT(Requests, ElementsAre("3000000000010"
                                          "11",
                                          "1000000000010C"
                                          "000000123456"));
        ExpectFields(*driver_, {{"TransID", "48"},
                                {"TransDate", "05.03.2024"},
                                {"TransTime", "14:15:16"},
                                {"MerchNumber", "MERCHANT0000001"},
                                {"ReferenceNumber", "UNIQUEREF001"},
                                {"ResponseCode", "00"},
                                {"AuthCode", "CONF01"},
                                {"CardNumber", "************5678"},
                                {"CardType", "VISA"},
                                {"TerminalID", "1"},
                                {"AuthState", "0"}});
        EXPECT_THAT(driver_->Slip(), ElementsAre("", "ЧЕК"));
        EXPECT_THAT(driver_->Log(), HasSubstr("; CardDetails: ************5678; CardType: VISA;"));
        EXPECT_THAT(driver_->Log(), HasSubstr("Data = 0000000012345643"));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_->Description(), "Отказ хоста: 05/НЕТ СРЕДСТВ");
        EXPECT_THAT(driver_->Slip(), ElementsAre("", "ОТКАЗ"));
    }

private:
    Driver* driver_ = nullptr;
};

// The first payment waits 3 seconds after the registration, and one after a failure 10, or 20 when the
// registration failed with the library.
const ProtocolData kData{
    .Protocol = kUcs,
    .ArrivesFirst = [] { return std::make_unique<Terminal>(); },
    .Cases = {{.Does = Behaviour::Approves, .Code = 0, .Seconds = 20},
              {.Does = Behaviour::Refuses, .Code = -10000, .Seconds = 3},
              {.Does = Behaviour::IsAbsent, .Code = -2001, .MoneyRequests = 0},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2003, .Seconds = 3},
              {.Does = Behaviour::AnswersGarbage, .Code = -10000, .Seconds = 3}},
    .ChangedSettings = {{"CfgPath", "ucs\\micromgl.cfg"}},
    .FormCaption = "Параметры АС \"UCS EFTPOS\"",
};

class Ucs : public Test {
protected:
    Ucs() { Answer(terminal, "10", {{{Line("ЧЕК"), Approval()}}}); }

    UcsLibrary terminal{TestFolder("AC")};
    const bool installed = (terminal.Install(), true);
    Driver driver{kUcs};
};

}  // namespace

JOIN_FAILURE_TABLE(Ucs, kData);
// The terminal's answers come as the library's calls return; what handles messages is the pause of 3 seconds after
// the registration, and the looks between the answers.
JOIN_WAIT_TABLE(Ucs, (SlowAnswer{.Data = kData, .MoreMs = 3000}));
JOIN_CALLS_DURING_WAITS(Ucs, kData);

TEST_F(Ucs, RefundCancelsByReferenceOrRefundsWhereTheTerminalHasNone) {
    Answer(terminal, "1A", {{{"54"}}});
    terminal.Replies["14"] = {{{Line("ВОЗВРАТ"), Approval()}}};
    driver.Set("OperationType", 1);
    ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
    EXPECT_TRUE(driver.GetBool("NeedReferenceNumber"));
    driver.Set({{"Sum", 10.0}, {"ReferenceNumber", "123"}});
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_THAT(terminal.Requests, ElementsAre(_,
                                               "1A0000000001"
                                               "18"
                                               "000000000123"
                                               "000000001000",
                                               "140000000001"
                                               "0C"
                                               "000000001000"));
    EXPECT_THAT(driver.Slip(), ElementsAre("", "ВОЗВРАТ"));
}

TEST_F(Ucs, CancellationThatTheTerminalRefusesIsCancelledOnTheTerminalOnly) {
    Answer(terminal, "1A",
           {{{"5X"
              "05ОШИБКА"}}});
    terminal.Replies["19"] = {{{Line("ОТМЕНА"), Approval()}}};
    driver.Operator
        .Expect(
            "Операция отменена только на терминале!\r\nПозвоните в голосовую авторизацию!\r\nОтмените "
            "КОД ПОДТВЕРЖДЕНИЯ!")
        .Press("OK");
    EXPECT_EQ(driver.Authorize(2, 5, {{"ReferenceNumber", "RRN000000777"}}), 0);
    EXPECT_THAT(terminal.Requests, ElementsAre(_,
                                               "1A0000000001"
                                               "18"
                                               "RRN000000777"
                                               "000000000500",
                                               "190000000001"
                                               "0C"
                                               "RRN000000777"));
    EXPECT_THAT(driver.Log(), HasSubstr("Need wait 1"));
}

TEST_F(Ucs, TheHostsTimersRunWhileTheTerminalTakesItsTimeOverEachPacketAndMeetARunningOperation) {
    Answer(terminal, "10", {{{"5MВСТАВЬТЕ КАРТУ", "5MВВЕДИТЕ ПИН", "5MСВЯЗЬ", Line("ЧЕК"), Approval()}}});
    terminal.CallMs = 300;
    std::vector<int> codes;
    const HostTimer timer(50, [&] {
        if (terminal.Calling) codes.push_back(driver.Call("OnLineAuthorization"));
    });
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_THAT(codes, AllOf(SizeIs(Ge(10u)), Each(-10)));
    EXPECT_THAT(Commands(terminal), ElementsAre("30", "10"));
}

// The device registered as it was made, so a setting written now registers again only once the terminal's interval
// has passed. A sale that the host's timer starts in that pause must not go out, nor be sent once more in the
// registration's place.
TEST_F(Ucs, ASettingsWriteThatWaitsForTheTerminalSendsItsOwnRequestAlone) {
    std::vector<std::pair<std::string, int>> calls;
    const HostTimer timer(50, [&] {
        if (calls.empty()) calls = InterruptDriver(driver);
    });
    driver.Set({{"OperationType", 0}, {"Sum", 5.0}});
    driver.Set("DeviceSettings", driver.GetText("DeviceSettings"));
    EXPECT_THAT(calls, Not(IsEmpty()));
    ExpectAllRefused(calls);
    EXPECT_THAT(Commands(terminal), ElementsAre("30", "30"));
    EXPECT_EQ(driver.GetInt("Protocol"), kUcs);
}

TEST_F(Ucs, AnswerPacketErrors) {
    const std::tuple<std::vector<std::string>, int, std::string> cases[] = {
        // All packets are read before the last error among them ends the command.
        {{"3101", Line("ЧЕК"), "3102"}, -10000, "Ошибка АС: Закончилась бумага"},
        {{"3101", "3103", Approval("05")}, -10000, "Ошибка АС: Требуется инкассация"},
        {{"54"}, -10000, "Не найдена транзакция с заданным номером ссылки!"},
        // After an approval an error only spoils the slips.
        {{Approval(),
          "5X"
          "01ОШИБКА"},
         0,
         ""},
    };
    for (const auto& [packets, code, description] : cases) {
        SCOPED_TRACE(description);
        terminal.Played.clear();
        Answer(terminal, "10", {{packets}});
        if (code == 0) {
            driver.Operator.Expect("Возможно, слипы распечатаны не полностью.\r\nСделайте дубликат!").Press("OK");
        } else {
            driver.Operator.Expect(description).Press("ОК");
        }
        EXPECT_EQ(driver.Authorize(0, 1), code);
        if (code != 0) {
            EXPECT_EQ(driver.Description(), description);
        }
        driver.Operator.Verify();
    }
}

TEST_F(Ucs, ReportsAreTheTerminals) {
    Answer(terminal, "25", {{{Line("КРАТКИЙ")}}, {{Line("ПОЛНЫЙ")}}});
    EXPECT_EQ(driver.Report(2, {{{"RepSum", 1.0}}}), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("", "КРАТКИЙ"));
    EXPECT_EQ(driver.Report(1), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("", "ПОЛНЫЙ"));
    EXPECT_THAT(terminal.Requests, ElementsAre(_, "250000000001012", "250000000001013"));
}

TEST_F(Ucs, EncashmentRegistersAfterwardsWhateverItsOutcome) {
    Answer(terminal, "21", {{{"22", Line("ИНКАССАЦИЯ")}}, {{Line("БЕЗ ОТВЕТА")}}});
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("", "ИНКАССАЦИЯ"));
    driver.Operator.Expect("Ошибка АС: не получен пакет 2-2").Press("ОК");
    EXPECT_EQ(driver.Report(0), -10000);
    EXPECT_THAT(Commands(terminal), ElementsAre("30", "21", "30", "21", "30"));
}

TEST_F(Ucs, SlipCopyFromTheServiceMenu) {
    driver.Set("ReferenceNumber", "RRN000123");
    Answer(terminal, "20", {{{Line("КОПИЯ")}}});
    driver.Operator.Expect("Печать копии слипа").Check("Номер слипа:", "123").Set("Номер слипа:", "45").Press("Печать");
    EXPECT_EQ(driver.Call("ServiceMenu"), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("", "КОПИЯ"));
    driver.Set("ReferenceNumber", "AB");
    driver.Operator.Expect("Печать копии слипа").Check("Номер слипа:", "0").Press("Отмена");
    EXPECT_EQ(driver.Call("ServiceMenu"), 0);
    EXPECT_THAT(terminal.Requests, ElementsAre(_, "2000000000010C000000000045"));
}

TEST_F(Ucs, LongTerminalNumberOrReferenceSendsNothing) {
    driver.Set("ReferenceNumber", std::string(13, '1'));
    EXPECT_EQ(driver.Authorize(3, 1, {{"ReferenceNumber", std::string(13, '1')}}), -1012);
    driver.Set("IntTerminalNumber", "12345678901");
    EXPECT_EQ(driver.Authorize(0, 1), -1036);
    EXPECT_THAT(Commands(terminal), ElementsAre("30"));
}

TEST_F(Ucs, RepeatedRequestFollowsARegistration) {
    Answer(terminal, "10", {{{"51"}}, {{Line("ЧЕК"), Approval()}}});
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_THAT(Commands(terminal), ElementsAre("30", "10", "30", "10"));
}

TEST_F(Ucs, CardDetailsWithoutTheirEscAreMaskedWhereTheyStand) {
    const std::string fixed = UcsAuthorisation().substr(0, 59);
    const std::string esc(1, 27);
    const std::string cases[] = {
        // The packet ends with the card's details.
        fixed + "CONF01" + esc + kTestCard + "=2708",
        // There is no ESC at all: the details begin a character after the empty confirmation code.
        fixed + "C" + kTestCard + "=2708",
    };
    for (const std::string& data : cases) {
        SCOPED_TRACE(data);
        Answer(terminal, "10", {{{"60" + data}}});
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        EXPECT_EQ(driver.GetText("CardNumber"), "************5678");
    }
    EXPECT_THAT(driver.Log(), Not(HasSubstr(kTestCard.substr(4, 8))));
    EXPECT_THAT(driver.Log(), Not(HasSubstr("=2708")));
    EXPECT_THAT(driver.Log(),
                HasSubstr("; CardDetails: ************5678; CardType: ; Message: ; AdditionalData: \r\n"));
}

TEST_F(Ucs, RefundWhereTheTerminalHasNoReferenceFollowsTheRefundAlone) {
    const std::vector<std::string> refusals[] = {{"54", Approval("05")},
                                                 {"54",
                                                  "5X"
                                                  "05ОШИБКА"}};
    terminal.Replies["14"] = {{{Line("ВОЗВРАТ"), Approval()}}};
    for (const auto& packets : refusals) {
        SCOPED_TRACE(packets.back());
        terminal.Requests.clear();
        Answer(terminal, "1A", {{packets}});
        EXPECT_EQ(driver.Authorize(1, 10, {{"ReferenceNumber", "123"}}), 0);
        EXPECT_THAT(Commands(terminal), ElementsAre("1A", "14"));
        EXPECT_EQ(driver.GetText("ResponseCode"), "00");
    }
}

TEST_F(Ucs, AnApprovalIsNeverSentAgain) {
    // A terminal that asks for the request again would approve it a second time.
    const std::tuple<int, const char*, std::vector<UcsReply>> cases[] = {
        {0, "10", {{{Approval(), "51"}}, {{Approval()}}}},
        {1, "1A", {{{Approval(), "54"}}}},
        {1, "1A", {{{"54", Approval()}}}},
    };
    for (const auto& [operation, command, replies] : cases) {
        SCOPED_TRACE(command + std::string(" ") + replies.front().Packets.front());
        terminal.Requests.clear();
        terminal.Played.clear();
        Answer(terminal, command, replies);
        EXPECT_EQ(driver.Authorize(operation, 10, {{"ReferenceNumber", "123"}}), 0);
        EXPECT_THAT(Commands(terminal), ElementsAre(command));
    }
    EXPECT_THAT(driver.Log(), HasSubstr("Повторная отправка не выполняется: операция одобрена"));
    EXPECT_THAT(driver.Log(), HasSubstr("Возврат не выполняется: отмена одобрена"));
}

TEST_F(Ucs, ASettingsWritePausesBehindTheHostsWindowsAndEndsInTime) {
    // The device registered as it was made: a registration anew waits out the terminal's 10 seconds after a command
    // first.
    const WatchedTill till = WatchTheTill([&] { driver.Set("DeviceSettings", driver.GetText("DeviceSettings")); });
    EXPECT_THAT(Commands(terminal), ElementsAre("30", "30"));
    EXPECT_LT(till.TookMs, 10'000 + 1500u);
    EXPECT_THAT(till.Enabled, AllOf(SizeIs(Ge(5u)), Each(false))) << "The host's window took input during the pause";
    EXPECT_TRUE(till.EnabledAfter);
}
