#include "ActiveX/exchange/untOleObject.h"
#include "common/KmxHex.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "tests/ActiveX/TSProtocol/TrposHost.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HostTimer.h"
#include "tests/support/WaitTable.h"

using namespace testing;
using namespace std::string_literals;

namespace {

constexpr int kProtocol = 25;
constexpr char kFormCaption[] = "Параметры АС \"Транзакционные Системы\"";
enum { kSale, kRefund, kCancelSale, kCancelRefund };

const std::string kYes = Field(0xA1, "Y");
const std::string kNo = Field(0xA1, "N");
const std::string kRoubles = Field(27, "810");
const std::string kCloseDay = Field(26, "\x02");

std::string Code(const std::string& code) {
    return Field(0x9B, code);
}

std::string Receipt(const std::string& text) {
    return Field(0x9C, text);
}

std::string Header(const std::string& type, int document) {
    return Field(1, type) + Field(2, "01") + Field(3, ZeroPadLeft(std::to_string(document), 10));
}

std::string Amount(const std::string& digits) {
    return Field(4, ZeroPadLeft(digits, 12));
}

const std::string kDetails = Field(0x81, "PUR") + Field(0x89, kTestCard) + Field(0x8B, "R77") + Field(0x8C, "A1B2C3") +
                             Field(0x8D, FormatDateTime("yymmdd", Now())) + Field(0x8E, "1405") + Field(0x90, "M123") +
                             Field(0x9D, "T0000001");

class Bank : public OutsideSystem, public TrposHost {
public:
    explicit Bank(Driver& driver) : driver_(driver) {
        driver.SetProtocolSettings({{"TypeCardReader", "0"}, {"CutSymbol", "~"}});
        driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    void Arrange(Behaviour behaviour) override {
        driver_.SetProtocolSettings({{"ServerPort", std::to_string(Port())},
                                     {"ServerIP", behaviour == Behaviour::IsAbsent ? "127.0.0.2" : "127.0.0.1"}});
        driver_.Set("ResponseTimeout", behaviour == Behaviour::StaysSilent ? 2 : 30);
        const std::string approval = Frame(kDetails + kYes + Code("05") + Receipt(kTestCard + "\nОДОБРЕНО~КОПИЯ"));
        switch (behaviour) {
            case Behaviour::Approves: return Answer({approval});
            case Behaviour::Refuses: return Answer({Frame(kDetails + kNo + Code("51") + Receipt("ОТКАЗ"))});
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return Answer({""});
            case Behaviour::CutsAnswerShort: return Answer({approval.substr(0, approval.size() - 1)});
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: return Answer({Frame(kYes + "\x55\x7F" + kTestTrack)});
        }
    }

    int Pay() override { return driver_.Sale(123.45, kTestTrack); }
    int MoneyRequests() const override { return Requests().size(); }
    std::string Received() const override { return Joined(Requests()); }

    void CheckApproved() override {
        const std::string beforeTrack =
            "\x01\x03PUR\x02\x02"
            "01\x03\x0A"
            "0000000001\x04\x0C"
            "000000012345\x06\x25";
        EXPECT_THAT(Requests(), ElementsAre(beforeTrack + kTestTrack +
                                            "\x1B\x03"
                                            "810"));
        EXPECT_THAT(driver_.Log(), HasSubstr("Посылка данных: 00 4F " +
                                             BytesToHexDump(beforeTrack + std::string(37, '*') + kRoubles)));
        EXPECT_THAT(driver_.Log(), HasSubstr(BytesToHexDump(Field(0x89, std::string(16, '*')) + Field(0x8B, "R77"))));

        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "A1B2C3"},
            {"ReferenceNumber", "R77/1/A1B2C3"},
            {"CardNumber", "************5678"},
            {"TransTime", "14:05:00"},
            {"MerchNumber", "M123"},
            {"ResponseCode", "00"},
            {"TerminalID", "T0000001"},
            {"SlipNumber", "1"},
            {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_THAT(driver_.Slip(),
                    ElementsAre(kHeader, kTestCard, "ОДОБРЕНО", kFooter, "\f", kHeader, "КОПИЯ", kFooter));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Ошибка АС Отказано (51)");
        EXPECT_EQ(driver_.GetText("ReferenceNumber"), "R77/1/A1B2C3");
        EXPECT_THAT(driver_.Slip(), ElementsAre(kHeader, "ОТКАЗ", kFooter));
    }

private:
    static constexpr char kHeader[] = "      МАГАЗИН       ";
    static constexpr char kFooter[] = "      Спасибо       ";

    Driver& driver_;
};

const ProtocolData kTrpos{
    .Protocol = kProtocol,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {.Does = Behaviour::Refuses, .Code = -10000, .Quiet = true},
              {.Does = Behaviour::IsAbsent, .Code = -2007, .MoneyRequests = 0},
              {.Does = Behaviour::StaysSilent, .Code = -2003, .Seconds = 2},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2003, .Seconds = 1},
              {Behaviour::AnswersGarbage, -199}},
    .ChangedSettings = {{"ServerIP", "10.1.2.3"},
                        {"ServerPort", "65535"},
                        {"TypeCardReader", "0"},
                        {"CutSymbol", "\f"},
                        {"MerchantID", "42"},
                        {"SummTransmission", "1"}},
    .FormCaption = kFormCaption,
    // A refund for which the host wrote no track goes out with none, and the host takes it by its reference.
    .WithoutCard = {{.Type = kRefund,
                     .Code = 0,
                     .Arrange = [](Driver&, OutsideSystem& bank) { static_cast<Bank&>(bank).Answer({Frame(kYes)}); }}},
};

class Trpos : public Test {
protected:
    // One whole frame for each of the next requests.
    void Reply(const std::vector<std::string>& bodies) {
        for (const std::string& body : bodies) host.Answer({Frame(body)});
    }

    std::string LastRequest() const { return host.Requests().empty() ? "" : host.Requests().back(); }

    TrposHost host;
    Driver driver{kProtocol, {{"ServerPort", std::to_string(host.Port())}, {"CutSymbol", "~"}}};
};

}  // namespace

JOIN_FAILURE_TABLE(Trpos, kTrpos);
JOIN_WAIT_TABLE(Trpos, (SlowAnswer{kTrpos, [](Driver&, OutsideSystem& bank, DWORD ms) {
                                       static_cast<Bank&>(bank).ReplyAfterMs = ms;
                                   }}));
JOIN_CALLS_DURING_WAITS(Trpos, kTrpos, [](OutsideSystem& bank) { static_cast<Bank&>(bank).ReplyAfterMs = 500; });

TEST_F(Trpos, Requests) {
    const std::string earlier = Field(11, "0000A1") + Field(12, "0000XY");
    const struct {
        const char* Units;
        int Operation;
        double Sum;
        const char* Reference;
        std::string Request;
    } cases[] = {
        {"0", kSale, 9999999999.99, "A1/57/XY", Header("PUR", 1) + Amount("999999999999")},
        {"1", kSale, 12.5, "", Header("PUR", 2) + Amount("12")},
        {"2", kSale, 12.34, "", Header("PUR", 3)},
        {"0", kRefund, 0.29, "A1/57/XY", Header("REF", 4) + earlier + Amount("29")},
        {"0", kCancelSale, 1, "A1/57/XY", Header("VOI", 57) + earlier + Amount("100")},
        {"0", kCancelRefund, 0, "123456789012/4", Header("VOI", 4) + Field(11, "123456")},
    };
    for (const auto& row : cases) {
        driver.SetProtocolSettings({{"SummTransmission", row.Units}});
        Reply({kYes});
        EXPECT_EQ(
            driver.Authorize(row.Operation, row.Sum, {{"ReferenceNumber", row.Reference}, {"DataTrack2", kTestTrack}}),
            0);
        EXPECT_EQ(LastRequest(), row.Request + kRoubles);
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), row.Operation != kSale);
        EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
    }

    driver.Reopen();
    driver.SetProtocolSettings({{"MerchantID", "5"}});
    driver.Set("TerminalNumber", 100);
    EXPECT_EQ(driver.Authorize(kSale, 0), -1036);
    driver.Set("TerminalNumber", 7);
    Reply({kYes});
    EXPECT_EQ(driver.Authorize(kSale, 0), 0);
    EXPECT_EQ(LastRequest(), Field(1, "PUR") + Field(2, "07") + Field(17, "05") + Field(3, "0000000007") + kRoubles);
}

TEST_F(Trpos, AnOperationSendsOnlyATrackWrittenForItOrTheOneItCancels) {
    driver.SetProtocolSettings({{"TypeCardReader", "0"}});
    const std::string track = Field(6, "1122=2708");
    const struct {
        int Operation;
        Driver::Properties Card;
        std::string Track;
    } cases[] = {
        {kSale, {{"DataTracks", ";11 22=2708x?"}}, track},
        {kCancelSale, {}, track},
        {kSale, {}, Field(6, "")},
        {kRefund, {}, ""},
        {kCancelRefund, {}, ""},
        {kRefund, {{"DataTracks", ";1122=2708?"}}, track},
        {kRefund, {{"DataTrack2", "33=2801"}}, Field(6, "33=2801")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        Reply({kYes});
        EXPECT_EQ(driver.Authorize(row.Operation, 1, row.Card), 0);
        EXPECT_THAT(LastRequest(), EndsWith(Amount("100") + row.Track + kRoubles));
        EXPECT_EQ(driver.GetBool("NeedReaderEntryDataTracks"), row.Operation == kSale);
    }
}

TEST_F(Trpos, Replies) {
    const std::string slip = Receipt("ЧЕК");
    const std::string stray = Frame(Field(0x83, "999") + kYes + slip);
    const struct {
        int Operation;
        std::string Bytes;
        int Result;
        std::string Description;
        std::string ResponseCode;
        bool Prints;
        bool Counts;
    } cases[] = {
        {kSale, Frame(Code("Y1") + slip), 0, "", "Y1", true, true},
        {kSale, Frame(Code("B1") + slip), -10010, "Карта не разрешена к использованию (B1)", "B1", true, true},
        {kSale, Frame(Code("B4") + slip), -10000, "Неверный номер чека (B4)", "B4", true, true},
        {kCancelSale, Frame(Code("B4") + kNo + slip), 0, "", "00", true, true},
        {kSale, Frame(Code("77") + slip), -10000, "Ошибка АС (77)", "77", true, true},
        {kSale, Frame(Code("UC") + slip), -5, "Прервано кассиром", "UC", false, true},
        {kSale, Frame(Code("00") + kNo), -10000, "Отказано (00)", "00", false, true},
        {kSale, Frame(kNo), -10000, "Отказано ()", "", false, true},
        {kSale, Frame(Code("TT") + kNo + slip), -10008, "Не удалось связаться с банком", "TT", true, false},
        {kSale, stray + Frame(Code("Z1")), -10000, "Отклонено картой (Z1)", "Z1", false, true},
        {kSale, stray + stray, -2007, "Некорректные данные от сервера TRSYS", "", false, false},
        {kSale, Frame(""), -2007, "Ошибка связи с сервером", "", false, false},
        {kRefund, Frame(Field(0xA1, "?") + slip), -2007, "Ошибка связи с сервером", "", false, false},
        {kCancelSale, Frame(Code("")), -2007, "Ошибка связи с сервером", "", false, false},
        {kSale, Frame(kYes), 0, "", "00", false, true},
    };
    int document = 1;
    for (const auto& row : cases) {
        SCOPED_TRACE(PrintToString(row.Bytes));
        host.Answer({row.Bytes});
        EXPECT_EQ(driver.Authorize(row.Operation, 1), row.Result);
        EXPECT_THAT(driver.Description(), HasSubstr(row.Description));
        EXPECT_EQ(driver.GetText("ResponseCode"), row.ResponseCode);
        EXPECT_EQ(driver.GetText("TextStr"), row.Prints ? "ЧЕК\r\n" : "");
        EXPECT_EQ(driver.GetText("ReferenceNumber"), '/' + std::to_string(document) + '/');
        document += row.Counts;
    }
    EXPECT_THAT(host.Requests(), SizeIs(std::size(cases)));
}

TEST_F(Trpos, AFailureBeforeAnAnswerLeavesNoResponseCodeOfTheOperationBefore) {
    const auto sale = [&] { return driver.Authorize(kSale, 1); };
    const auto dayClose = [&] { return driver.Report(0); };
    const auto serviceMenu = [&] { return driver.Call("ServiceMenu"); };
    // The terminal number is checked before a request goes out; with the short time-out the host stays silent.
    const std::tuple<const char*, int, std::function<int()>, int> cases[] = {
        {"TerminalNumber", 100, sale, -1036},
        {"TerminalNumber", 100, dayClose, -1036},
        {"ResponseTimeout", 1, dayClose, -2003},
        {"ResponseTimeout", 1, serviceMenu, -2003},
    };
    for (const auto& [property, value, fail, code] : cases) {
        SCOPED_TRACE(code);
        driver.Set({{"TerminalNumber", 1}, {"ResponseTimeout", 30}});
        Reply({kYes});
        ASSERT_EQ(sale(), 0);
        ASSERT_EQ(driver.GetText("ResponseCode"), "00");
        driver.Set(property, value);
        if (code == -2003) host.Answer({""});
        EXPECT_EQ(fail(), code);
        EXPECT_EQ(driver.GetText("ResponseCode"), "");
    }
}

TEST_F(Trpos, AnUnfinishedTransactionIsCancelledAndTheSaleRepeated) {
    driver.Set("EnableKeyboardCardEntry", true);
    const auto sell = [&] {
        driver.Operator.Expect("Выберите способ ввода карты").Pick("Ввод карты вручную");
        return driver.Authorize(kSale, 5, {{"CardNumber", kTestCard}, {"CardExpDate", "01.08.2027"}});
    };
    const auto sale = [](int document) {
        return Header("PUR", document) + Amount("500") + Field(9, kTestCard) + Field(10, "0827") + kRoubles;
    };
    const auto cancellation = [](int document) {
        return Header("VOI", document) + Field(11, "0000R1") + Field(12, "0000A1") + kRoubles;
    };
    const std::string unfinished = Code("B9") + kNo + Field(0x89, "4276**5678") + Field(0x8B, "R1") + Field(0x8C, "A1");

    Reply({unfinished, Code("B4") + kNo, kYes + Field(0x8B, "R2") + Field(0x8C, "A2")});
    EXPECT_EQ(sell(), 0);
    EXPECT_TRUE(driver.GetBool("NeedKeyboardEntryDataTracks"));
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "R2/2/A2");

    // A cancellation that is declined or unanswered ends the sale, and there is no second one.
    Reply({unfinished, Code("05") + kNo, unfinished, "", unfinished, kYes, unfinished});
    for (const int result : {-10000, -2007, -10000}) EXPECT_EQ(sell(), result);
    EXPECT_THAT(host.Requests(), ElementsAre(sale(1), cancellation(1), sale(2), sale(3), cancellation(3), sale(4),
                                             cancellation(4), sale(4), cancellation(4), sale(5)));
    ExpectNoSecrets(driver, {Field(10, "0827")});
}

TEST_F(Trpos, TheHostsTimersRunWhileTheHostThinksAndMeetARunningOperation) {
    host.ReplyAfterMs = 1500;
    std::vector<int> codes;
    const HostTimer timer(50, [&] {
        if (!host.Requests().empty()) codes.push_back(driver.Call("OnLineAuthorization"));
    });
    Reply({kYes});
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_THAT(codes, AllOf(SizeIs(Ge(10u)), Each(-10)));
    EXPECT_THAT(host.Requests(), SizeIs(1));
}

TEST_F(Trpos, DayClose) {
    driver.Set("SlipHeader", "МАГАЗИН");
    Reply({Code("B9"), kYes + Receipt("ОТМЕНА"), Code("  ") + Receipt("ИТОГИ\nСОШЛИСЬ~КОПИЯ")});
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("ИТОГИ", "СОШЛИСЬ", "\f", "КОПИЯ"));

    Reply({Code("NA") + Receipt("СБОЙ"), Code("TT"), ""});
    EXPECT_EQ(driver.Report(0), -10008);
    EXPECT_THAT(driver.Slip(), ElementsAre("СБОЙ"));
    EXPECT_EQ(driver.Report(0), -10008);
    EXPECT_EQ(driver.Report(0), 0);
    const auto close = [](int document) { return Header("SRV", document) + kCloseDay; };
    EXPECT_THAT(host.Requests(),
                ElementsAre(close(1), Header("VOI", 1) + kRoubles, close(2), close(3), close(4), close(4)));
}

TEST_F(Trpos, JournalAndTotals) {
    const auto record = [](int operation, double sum, const char* code) {
        return Driver::Properties{{"RepOperationType", operation}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    const std::vector records{record(kSale, 100, "00"), record(kSale, 20, "Y3"), record(kSale, 7, "Z1"),
                              record(kRefund, 0.5, "00"), record(kSale, 9, "")};
    EXPECT_EQ(driver.Report(1, records), 0);
    EXPECT_THAT(driver.Slip(), Contains(StartsWith("Код ответа:")).Times(5));
    EXPECT_EQ(driver.Report(2, records), 0);
    EXPECT_THAT(driver.Slip().back(), HasSubstr("119.50"));
}

TEST_F(Trpos, ServiceMenu) {
    Reply({Receipt("ТЕСТ СВЯЗИ"), Code("IO"), Code("UC"), Code("CE")});
    EXPECT_EQ(driver.Call("ServiceMenu"), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("ТЕСТ СВЯЗИ"));
    driver.Operator.Expect("Ошибка открытия порта (IO)").Press("ОК");
    EXPECT_EQ(driver.Call("ServiceMenu"), -10000);

    // The form shows every failure but the cashier's own interruption.
    driver.Operator.Expect(kFormCaption).Press("Сервисное меню").Press("Сервисное меню").Press("Отмена");
    driver.Operator.Expect("Ошибка связи (Communication Error) (CE)").Press("ОК");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    EXPECT_THAT(host.Requests(), AllOf(SizeIs(4), Each(Header("SRV", 0))));
}

// The settings form's service menu waits for the bank as the driver's own does; meanwhile the host's timer gets
// nowhere, also with a second service menu that would close the first one's connection.
TEST_F(Trpos, TheFormsServiceMenuKeepsTheDriverUntilItsAnswer) {
    host.ReplyAfterMs = 1000;
    Reply({Receipt("ТЕСТ СВЯЗИ")});
    std::vector<std::pair<std::string, int>> calls;
    const HostTimer timer(50, [&] {
        if (!host.Requests().empty() && calls.empty()) calls = InterruptDriver(driver);
    });
    driver.Operator.Expect(kFormCaption).Press("Сервисное меню").Press("Отмена");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    EXPECT_THAT(calls, Not(IsEmpty()));
    ExpectAllRefused(calls);
    EXPECT_THAT(host.Requests(), ElementsAre(Header("SRV", 0)));
}

TEST_F(Trpos, TheSettingsPageStaysShutWhileASaleWaits) {
    host.ReplyAfterMs = 1000;
    std::vector<int> codes;
    const HostTimer timer(50, [&] {
        if (!host.Requests().empty() && codes.empty()) codes.push_back(driver.Call("ShowProperties"));
    });
    Reply({kYes});
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_THAT(codes, ElementsAre(-10));
}

// A host may hold two driver objects; they share the devices, and so the wait of either.
TEST_F(Trpos, ASecondDriverObjectMeetsTheWaitOfTheFirst) {
    host.ReplyAfterMs = 1000;
    const TOleObject other(QueryAs<IDispatch>(driver.Module().Create().Get(), IID_IDispatch));
    std::vector<int> codes;
    const HostTimer timer(50, [&] {
        if (host.Requests().empty()) return;
        other.Put("CurrentDeviceNumber", 1);
        codes.push_back(other.Get("ResultCode").AsInteger());
        codes.push_back(other.Call("OnLineAuthorization").AsInteger());
        codes.push_back(other.Call("PrepareOnLineAuthorization").AsInteger());
    });
    Reply({kYes});
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_THAT(codes, AllOf(SizeIs(Ge(3u)), Each(-10)));
    EXPECT_THAT(host.Requests(), SizeIs(1));
}

TEST_F(Trpos, SettingsTextWithLinesMissing) {
    TStringList device(driver.GetText("DeviceSettings"));
    device.SetValue("ProtocolProps", "MerchantID=123\1ServerPort=x");
    driver.Set("DeviceSettings", device.Text());
    EXPECT_THAT(driver.ProtocolSettings(), ElementsAre("ServerIP=127.0.0.1", "ServerPort=16500", "TypeCardReader=1",
                                                       "CutSymbol=~", "MerchantID=12", "SummTransmission=0"));
}
