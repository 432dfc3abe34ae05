#include "common/rtl/DateTime.h"
#include "common/rtl/Registry.h"
#include "tests/standins/KkmLibrary.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kPTS = 23;

const std::string kOpening[] = {"SetComParams 1 115200", "Test", "GetCfgData"};

std::vector<std::string> Calls(std::initializer_list<std::string> rest) {
    std::vector<std::string> calls(std::begin(kOpening), std::end(kOpening));
    calls.insert(calls.end(), rest);
    return calls;
}

void Prepare(Driver& driver) {
    driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
}

class Terminal : public OutsideSystem, public KkmLibrary {
public:
    explicit Terminal(Driver& driver) : KkmLibrary(driver.PathAC()), driver_(driver) { Prepare(driver); }

    void Arrange(Behaviour behaviour) override {
        if (behaviour != Behaviour::IsAbsent && !Loaded()) Install();
        static_cast<KkmScript&>(*this) = {.Calls = std::move(Calls)};
        if (behaviour == Behaviour::Refuses) {
            Extended = 2;
            Texts[10] = "ОТКАЗ";
        }
        if (behaviour == Behaviour::CutsAnswerShort) Status = 0, Extended = 1, Texts = {}, Printer = {};
        if (behaviour == Behaviour::AnswersGarbage) {
            Status = 0xFE, Extended = 0xFE;
            for (int number = 1; number <= 11; ++number) Texts[number] = std::string(127, '\xFE');
        }
    }

    int Pay() override { return driver_.Sale(123.45, kTestTrack); }
    int MoneyRequests() const override { return Payments(); }
    std::string Received() const override { return Joined(KkmScript::Calls); }

    void CheckApproved() override {
        EXPECT_THAT(KkmScript::Calls, ElementsAreArray(::Calls({"PayOperation 32 12345||" + kTestTrack + "|",
                                                                "Printer 129 0", "Printer 131 0"})));
        const std::pair<const char*, std::string> fields[] = {
            {"ResponseCode", "128"},         {"AuthCode", "A1B2C3"},
            {"TerminalID", "T-01"},          {"CardNumber", "************1234"},
            {"ReferenceNumber", "000777"},   {"CardType", ""},
            {"TransDate", DateToStr(Now())}, {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_THAT(driver_.Slip(),
                    ElementsAre("      МАГАЗИН       ", "ПТС", "ОДОБРЕНО", "СПАСИБО", "      Спасибо       "));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Транзакция отклонена Хостом (1002) ОТКАЗ");
        EXPECT_THAT(driver_.Slip(), Contains("ПТС"));
    }

private:
    Driver& driver_;
};

const ProtocolData kData{
    .Protocol = kPTS,
    .Connect = [](Driver& driver) { return std::make_unique<Terminal>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10006},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -10008},
              {Behaviour::AnswersGarbage, -10005}},
    .ChangedSettings = {{"TypeCardReader", "1"},
                        {"RefundTrans", "9"},
                        {"PINPadProps",
                         "PortNumber=2\2PortSpeed=57600\2MasterKey=3\2WorkKey=0A\2IdleMessage=i\2WelcomeMessage1=a\2"
                         "WelcomeMessage2=b\2WelcomeMessage3=c\2BINS=4*|1||\0035*|2||\3\2"}},
    .FormCaption = "Параметры АС \"Платежные терминальные системы\"",
    // A refund for which the host read no card hands the terminal's library no track.
    .WithoutCard = {{.Type = 1, .Code = 0, .Answer = Behaviour::Approves}},
};

class PTS : public Test {
protected:
    PTS() {
        Prepare(driver);
        terminal.Install();
    }

    std::string Payment() const {
        const auto last = std::find_if(terminal.Calls.rbegin(), terminal.Calls.rend(),
                                       [](const std::string& call) { return call.starts_with("PayOperation"); });
        return last == terminal.Calls.rend() ? "" : *last;
    }

    Driver driver{kPTS};
    KkmLibrary terminal{driver.PathAC()};
};

}  // namespace

JOIN_FAILURE_TABLE(PTS, kData);

TEST_F(PTS, ASaleOpensTheTerminalsShift) {
    terminal.ShiftOpen = 0;
    terminal.Status = 0;
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_THAT(terminal.Calls, ElementsAreArray(Calls({"OpenOrClose 1", "PayOperation 32 100||" + kTestTrack + "|"})));
    EXPECT_THAT(driver.Slip(), IsEmpty());
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_EQ(std::ranges::count(terminal.Calls, "OpenOrClose 1"), 1);
}

TEST_F(PTS, RefundsAndCancellations) {
    const auto track = Driver::Properties{{"DataTracks", ';' + kTestTrack + '?'}, {"ReferenceNumber", "000777"}};
    const std::tuple<const char*, int, std::string, bool> cases[] = {
        {"4", 1, "PayOperation 33 150||" + kTestTrack + "|000777", true},
        {"9", 1, "PayOperation 34 150||" + kTestTrack + "|000777", true},
        {"4", 2, "PayOperation 34 150||" + kTestTrack + "|000777", true},
        {"4", 3, "PayOperation 32 150||" + kTestTrack + "|000777", false},
    };
    for (const auto& [refundTrans, operation, payment, needsReference] : cases) {
        terminal.PrinterNext = 0;
        driver.SetProtocolSettings({{"RefundTrans", refundTrans}});
        EXPECT_EQ(driver.Authorize(operation, 1.5, track), 0);
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), needsReference);
        EXPECT_EQ(Payment(), payment);
    }

    driver.SetProtocolSettings({{"TypeCardReader", "1"}});
    EXPECT_EQ(driver.Authorize(2, 1.5, track), 0);
    EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));
    EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
    EXPECT_EQ(Payment(), "PayOperation 34 150|||");

    // A type that the terminal does not know, or one that is no refund, is ours to refuse before the terminal hears
    // of it.
    for (const char* refundTrans : {"5", "0"}) {
        driver.SetProtocolSettings({{"TypeCardReader", "0"}, {"RefundTrans", refundTrans}});
        terminal.Calls.clear();
        EXPECT_EQ(driver.Authorize(1, 1, track), -1006);
        EXPECT_THAT(terminal.Calls, IsEmpty());
    }
}

TEST_F(PTS, TheAnswerRecordDecidesNotTheCallsResult) {
    const std::tuple<std::uint8_t, bool, std::uint8_t, int, const char*> cases[] = {
        // An approval stands whatever the call gives with it.
        {1, true, 0, 0, "A1B2C3"},
        {127, true, 128, 0, "A1B2C3"},
        // An answer that the library never wrote is no approval, nor a refusal: the terminal may have charged.
        {0, false, 0, -2001, ""},
        {128, false, 0, -2001, ""},
        {127, false, 0, -2001, ""},
    };
    for (const auto& [result, writes, status, code, authCode] : cases) {
        terminal.PayResult = result, terminal.WritesAnswer = writes, terminal.Status = status;
        terminal.PrinterNext = 0;
        const std::string unwritten =
            "Ошибка работы с внешней библиотекой. Обратитесь к администратору (библиотека "
            "не дала ответа на операцию, результат " +
            std::to_string(result) + ")";
        EXPECT_EQ(driver.Sale(1, kTestTrack), code) << int(result) << ' ' << writes;
        EXPECT_EQ(driver.GetText("AuthCode"), authCode);
        EXPECT_EQ(driver.GetText("ReferenceNumber"), code == 0 ? "000777" : "");
        EXPECT_EQ(driver.Slip().empty(), status != 128);
        EXPECT_EQ(driver.Description(), code != 0 ? unwritten : "Ошибок нет");
    }
}

TEST_F(PTS, WithoutItsRegistryKeyTheLineIsTheTerminals) {
    // As a device stored by a version that kept no settings of this protocol.
    driver.Reopen([] { ASSERT_TRUE(TRegistry().DeleteKey("Software\\Kelvor\\Remitra\\Device1\\PTS_Protocol")); });
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_EQ(terminal.Calls.at(0), "SetComParams 1 115200");
}

TEST_F(PTS, NothingRunsPastTheBuffers) {
    const std::tuple<std::string, std::string, int> cases[] = {
        {std::string(128, '1'), "", -1007},
        {kTestTrack, std::string(128, 'R'), -1012},
        {std::string(127, '1'), std::string(127, 'R'), 0},
    };
    for (const auto& [track, reference, code] : cases) {
        EXPECT_EQ(driver.Authorize(1, 1, {{"DataTrack2", track}, {"ReferenceNumber", reference}}), code);
    }
    EXPECT_EQ(terminal.Payments(), 1);
    EXPECT_EQ(Payment(), "PayOperation 33 100||" + std::string(127, '1') + '|' + std::string(127, 'R'));

    // The terminal's texts are read no further than their buffers.
    terminal.Texts[4] = std::string(200, 'T');
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_EQ(driver.GetText("ReferenceNumber"), std::string(128, 'T'));
}

TEST_F(PTS, EarlyFailuresCarryNoEarlierMessage) {
    terminal.Status = 0, terminal.Extended = 2, terminal.Texts[10] = "ОТКАЗ";
    driver.Operator.Expect("ОТКАЗ").Press("OK");
    EXPECT_EQ(driver.Sale(1, kTestTrack), -10006);

    terminal.SetComResult = 0;
    driver.Operator.Expect("Ошибка связи (1001)").Press("OK");
    EXPECT_EQ(driver.Sale(1, kTestTrack), -10008);
    EXPECT_EQ(driver.Description(), "Ошибка связи (1001)");

    terminal.SetComResult = 1, terminal.TestStatus = 3;
    driver.Operator.Expect("Ошибка АС (3)").Press("OK");
    EXPECT_EQ(driver.Sale(1, kTestTrack), -10000);
    EXPECT_EQ(driver.Description(), "Ошибка АС (3)");
}

TEST_F(PTS, PrinterStream) {
    const std::tuple<std::vector<KkmPrinterCall>, std::vector<std::string>, size_t> cases[] = {
        // The first call's non-zero result ends the stream, its lines kept.
        {{{1, {"ОДНА"}}, {0, {"НЕ ТА"}}}, {"ОДНА"}, 1},
        {{{0,
           {"A\x03\x04\x05\x07\x08"
            "B",
            "\x0B\x03xyzC\nD", "", "\x0E"}},
          {0, {}},
          {2, {"E"}}},
         {"AB", "C", "E"},
         3},
    };
    for (const auto& [stream, lines, calls] : cases) {
        terminal.Printer = stream;
        terminal.PrinterNext = 0;
        EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
        std::vector<std::string> slip = {"      МАГАЗИН       "};
        slip.insert(slip.end(), lines.begin(), lines.end());
        slip.push_back("      Спасибо       ");
        EXPECT_EQ(driver.Slip(), slip);
        EXPECT_EQ(terminal.PrinterNext, calls);
    }
}

TEST_F(PTS, ShiftClose) {
    driver.SetProtocolSettings({{"PINPadProps", "PortNumber=3\2PortSpeed=9600\2"}});
    terminal.OperationStatus = 128;
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(terminal.Calls, ElementsAre("SetComParams 3 9600", "Test", "OpenOrClose 0", "Operation 84",
                                            "Printer 129 0", "Printer 131 0"));
    EXPECT_THAT(driver.Slip(), ElementsAre("ПТС", "ОДОБРЕНО", "СПАСИБО"));

    terminal.OperationStatus = 102;
    driver.Operator.Expect("Запрещено, открой/закрой кассу (102)").Press("OK");
    EXPECT_EQ(driver.Report(0), -10000);
    EXPECT_EQ(driver.GetText("ResponseCode"), "102");
}

TEST_F(PTS, TotalsGoByTransactionType) {
    driver.Set({{"RepTerminalID", "T1"}, {"CharLineLength", 26}});
    const auto record = [](int transType, double sum, const char* code) {
        return Driver::Properties{{"RepTransType", transType}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    EXPECT_EQ(driver.Report(2, {record(0, 10, "128"), record(4, 3, "0"), record(0, 5, "1002")}), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre("    Итоги карт. опер.     ", "       Терминал: T1       ", "--------------------------",
                            "ОПЛАТ:                 001", "                 10.00 руб", "ВОЗВРАТОВ:             001",
                            "                  3.00 руб", "ИТОГО:                 002", "                  7.00 руб"));
    EXPECT_THAT(terminal.Calls, IsEmpty());
}
