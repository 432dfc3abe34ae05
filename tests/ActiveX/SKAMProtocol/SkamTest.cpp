#include "tests/standins/SkamSoftware.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HostTimer.h"
#include "tests/support/WaitTable.h"

using namespace testing;

namespace {

constexpr int kSkam = 26;
constexpr int kTimeoutSeconds = 2;

// Made before the driver, which meets the software as soon as its device is made.
class Software : public OutsideSystem, public SkamSoftware {
public:
    void Join(Driver& driver) override {
        driver_ = &driver;
        driver.Set({{"ResponseTimeout", kTimeoutSeconds}, {"CharLineLength", 32}});
    }

    void Arrange(Behaviour behaviour) override {
        Absent = false;
        Polls = {7, 0};
        Fields = Approval();
        switch (behaviour) {
            case Behaviour::Refuses: Fields = {{39, "116"}, {44, "Мало денег"}, {2, "5100********0001"}}; break;
            case Behaviour::IsAbsent:
                // Only a device made anew meets it missing.
                Absent = true;
                driver_->Operator.Expect("не удалось загрузить интерфейс SKAM.AuthClass").Press("ОК");
                driver_->Set("Protocol", 0);
                driver_->Set("Protocol", kSkam);
                break;
            case Behaviour::StaysSilent: Polls = {7}; break;
            case Behaviour::CutsAnswerShort: Fields = {}; break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage:
                Fields = {{39, "\xFE\x01"}, {2, std::string(300, '9')}, {44, "\xFF"}};
                break;
            default: break;
        }
        Server.TakeCalls();
    }

    int Pay() override { return driver_->Authorize(0, 1234.56); }
    int MoneyRequests() const override { return Requests; }

    void CheckApproved() override {
        EXPECT_THAT(Server.TakeCalls(),
                    ElementsAre("KKM.DoAuthorization('123456')", "KKM.WaitResponse()", "KKM.WaitResponse()",
                                "KKM.GetField(&2, &'')", "KKM.GetField(&38, &'')", "KKM.GetField(&37, &'')",
                                "KKM.GetField(&41, &'')", "KKM.GetField(&39, &'')", "KKM.GetField(&44, &'')"));
        for (const auto& [name, value] : Driver::Settings{{"ResponseCode", "000"},
                                                          {"AuthCode", "AB12CD"},
                                                          {"ReferenceNumber", "RRN123456789"},
                                                          {"CardNumber", "************5678"},
                                                          {"CardType", "VISA"},
                                                          {"TerminalID", "TID00042"},
                                                          {"SlipNumber", "0"},
                                                          {"AuthorizationType", "2"},
                                                          {"AuthState", "0"}}) {
            EXPECT_EQ(driver_->GetText(name), value) << name;
        }
        const std::vector<std::string> slip = driver_->Slip();
        ASSERT_EQ(slip.size(), 16u);
        EXPECT_THAT(std::vector(slip.begin(), slip.begin() + 4),
                    ElementsAre("ОПЛАТА", "         Одобрено (000)         ", "№ терминала:                   1",
                                "ID терминала:           TID00042"));
        EXPECT_THAT(std::vector(slip.begin() + 5, slip.end()),
                    ElementsAre("Сумма:               1234.56 руб", "Карта:          ************5678",
                                "Тип:                        VISA", "Код авторизации:          AB12CD",
                                "Ссылочный номер:    RRN123456789", "", "__________________              ",
                                "Подпись кассира", "", "__________________              ", "Подпись клиента"));
        EXPECT_THAT(slip[4], MatchesRegex("Дата/Время:    ..\\...\\.../..:..:.."));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_->Description(), "Мало денег (116)");
        EXPECT_EQ(driver_->Prompt(), "Уменьшите сумму операции");
        EXPECT_THAT(driver_->Slip(),
                    AllOf(Contains("ОТКАЗ:          Мало денег (116)"), Contains("Тип:                        ECMC"),
                          Not(Contains(HasSubstr("Подпись")))));
    }

private:
    Driver* driver_ = nullptr;
};

const ProtocolData kData{
    .Protocol = kSkam,
    .ArrivesFirst = [] { return std::make_unique<Software>(); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10012},
              {Behaviour::IsAbsent, -2001, 0},
              {.Does = Behaviour::StaysSilent, .Code = -2003, .Seconds = kTimeoutSeconds},
              {Behaviour::CutsAnswerShort, -10000},
              {Behaviour::AnswersGarbage, -10000}},
};

class Skam : public Test {
protected:
    Skam() {
        driver.Set({{"ResponseTimeout", kTimeoutSeconds}, {"CharLineLength", 32}});
        skam.Server.TakeCalls();
    }

    SkamSoftware skam;
    Driver driver{kSkam};
};

}  // namespace

JOIN_FAILURE_TABLE(Skam, kData);
// The software is asked every 250 ms, and the host's handler may hold each of those pauses back by its own length.
JOIN_WAIT_TABLE(Skam, (SlowAnswer{.Data = kData,
                                  .AnswerAfter =
                                      [](Driver& driver, OutsideSystem& software, DWORD ms) {
                                          driver.Set("ResponseTimeout", 30);
                                          std::vector<int>& polls = static_cast<Software&>(software).Polls;
                                          polls.assign(ms / 250, 7);
                                          polls.push_back(0);
                                      },
                                  .MoreMs = 8 * HostTimer::kSlowBusyMs}));
JOIN_CALLS_DURING_WAITS(Skam, kData);

TEST_F(Skam, RefundAndCancellationWithTheReference) {
    EXPECT_EQ(driver.Authorize(1, 5), 0);
    EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));
    EXPECT_THAT(skam.Server.TakeCalls(), Contains("KKM.DoRefund('500')"));
    EXPECT_THAT(driver.Slip(), Contains("ВОЗВРАТ"));

    for (const int cancel : {2, 3}) {
        driver.Set({{"OperationType", cancel}, {"Sum", 1.01}});
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        EXPECT_TRUE(driver.GetBool("NeedReferenceNumber"));
        driver.Set("ReferenceNumber", "RRN-OLD");
        EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
        EXPECT_THAT(skam.Server.TakeCalls(), Contains("KKM.DoReversal('101', 'RRN-OLD')"));
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "RRN123456789");
    }
    EXPECT_EQ(driver.TrySet("OperationType", 4), -1020);
}

TEST_F(Skam, TheAnswerIsAskedForUntilItIsReady) {
    skam.Polls = {7, 7, 7, 0};
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_EQ(skam.PollsMade, 4);
    EXPECT_THAT(driver.Log(), AllOf(HasSubstr("SKAMDll.DoAuthorization(100)"), HasSubstr("SKAMDll.WaitResponse(2) = 7"),
                                    HasSubstr("SKAMDll.WaitResponse(2) = 0")));

    const struct {
        std::vector<int> Polls;
        int Start;
        int Code;
        const char* Description;
    } failures[] = {
        {{7, 116}, 0, -10012, "Недостаточно средств - повторить (116) Ошибка выполнения операции \"WaitResponse\""},
        {{0}, 3, -10000, "Ошибка АС (3) Ошибка выполнения операции \"Авторизация\""},
        {{7}, 0, -2003, "Превышен таймаут ожидания ответа от АС"},
    };
    for (const auto& row : failures) {
        skam.Polls = row.Polls;
        skam.StartResult = row.Start;
        if (row.Code <= -10000) driver.Operator.Expect("").Press("ОК");
        EXPECT_EQ(driver.Authorize(0, 1), row.Code);
        EXPECT_EQ(driver.Description(), row.Description);
        // What the operation before gave is gone.
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "");
        EXPECT_EQ(driver.GetText("ResponseCode"), "");
        if (row.Code <= -10000) {
            EXPECT_THAT(driver.Slip(), Contains(StartsWith("ОШИБКА: ")));
        } else {
            EXPECT_THAT(driver.Slip(), IsEmpty());
        }
    }
}

TEST_F(Skam, AmountMustFitTheSoftwaresNumber) {
    EXPECT_EQ(driver.Authorize(0, 21474836.48), -1019);
    EXPECT_EQ(skam.Requests, 0);
    EXPECT_EQ(driver.Authorize(0, 21474836.47), 0);
    EXPECT_THAT(skam.Server.Calls(), Contains("KKM.DoAuthorization('2147483647')"));
}

TEST_F(Skam, CardTypeByTheFirstDigit) {
    for (const auto& [number, type] :
         {std::pair<const char*, const char*>{"5100", "ECMC"}, {"6700", "MAESTRO"}, {"3700", ""}}) {
        skam.Fields[2] = number;
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        EXPECT_EQ(driver.GetText("CardType"), type);
    }
}

TEST_F(Skam, PathMustExist) {
    driver.Set("PathAC", TestFolder() + "Missing");
    EXPECT_EQ(driver.Authorize(0, 1), -1002);
    EXPECT_EQ(skam.Requests, 0);
}

TEST(SkamAtCreation, SoftwareIsInitialisedOnceAndFinalised) {
    SkamSoftware skam;
    {
        Driver driver(kSkam);
        EXPECT_THAT(skam.Server.TakeCalls(), ElementsAre("new KKM", "KKM.Init('', '')"));
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        EXPECT_THAT(skam.Server.TakeCalls(), Not(Contains(HasSubstr("Init"))));
    }
    EXPECT_THAT(skam.Server.Calls(), Contains("KKM.DeInit()"));
}

TEST(SkamAtCreation, FailedInitialisationStandsUntilTheDeviceIsMadeAnew) {
    SkamSoftware skam;
    skam.InitResult = 5;
    Driver driver(0);
    driver.Operator.Expect("Ошибка работы с внешней библиотекой (Ошибка выполнения операции \"Инициализация\")")
        .Press("ОК");
    driver.Set("Protocol", kSkam);
    driver.Operator.Verify();
    skam.InitResult = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(driver.Authorize(0, 1), -2001);
        EXPECT_EQ(driver.Description(), "Ошибка работы с внешней библиотекой (Инициализация не была проведена)");
    }
    EXPECT_EQ(skam.Requests, 0);
    driver.Set("Protocol", 0);
    driver.Set("Protocol", kSkam);
    EXPECT_EQ(driver.Authorize(0, 1), 0);
}

// An Init that fails as a call, by throwing or by giving no number, is told as a failed one is, and the next
// operation meets the software anew.
TEST(SkamAtCreation, InitThatFailsAsACallIsTriedAgainByTheNextOperation) {
    SkamSoftware skam;
    Driver driver(0);
    for (const bool throws : {true, false}) {
        skam.InitThrows = throws;
        skam.InitResult = "нет";
        driver.Operator.Expect("Ошибка работы с внешней библиотекой (Ошибка выполнения операции \"Инициализация\")")
            .Press("ОК");
        driver.Set("Protocol", kSkam);
        driver.Operator.Verify();
        EXPECT_EQ(driver.Authorize(0, 1), -13);
        EXPECT_EQ(skam.Requests, 0);
        skam.InitThrows = false;
        skam.InitResult = 0;
        skam.Server.TakeCalls();
        EXPECT_EQ(driver.Authorize(0, 1), 0) << throws;
        EXPECT_THAT(
            skam.Server.TakeCalls(),
            IsSupersetOf({std::string("new KKM"), "KKM.Init('" + driver.PathAC() + "', '" + driver.PathAC() + "')"}));
        skam.Requests = 0;
        driver.Set("Protocol", 0);
    }
}

TEST(SkamAtCreation, MissingSoftwareIsLookedForByEachOperation) {
    SkamSoftware skam;
    skam.Absent = true;
    Driver driver(0);
    driver.Operator.Expect("Ошибка работы с внешней библиотекой (не удалось загрузить интерфейс SKAM.AuthClass)")
        .Press("ОК");
    driver.Set("Protocol", kSkam);
    driver.Operator.Verify();
    EXPECT_EQ(driver.Authorize(0, 1), -2001);
    EXPECT_THAT(driver.Description(),
                StartsWith("Ошибка работы с внешней библиотекой (не удалось загрузить интерфейс SKAM.AuthClass: "));
    skam.Absent = false;
    EXPECT_EQ(driver.Authorize(0, 1), 0);
    EXPECT_THAT(skam.Server.Calls(), Contains("KKM.Init('" + driver.PathAC() + "', '" + driver.PathAC() + "')"));
}

TEST_F(Skam, JournalAndTotalsGoByTransactionType) {
    driver.Set({{"RepTerminalID", "T1"}, {"CharLineLength", 26}});
    const auto record = [](int transType, double sum, const char* code) {
        return Driver::Properties{{"RepTransType", transType}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    EXPECT_EQ(driver.Report(2, {record(0, 100.1, "000"), record(0, 5, "0"), record(4, 30, "00"), record(0, 7, "116"),
                                record(9, 7, "000")}),
              0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Итоги карт. опер.     \r\n"
              "       Терминал: T1       \r\n"
              "--------------------------\r\n"
              "ОПЛАТ:                 002\r\n"
              "                105.10 руб\r\n"
              "ВОЗВРАТОВ:             001\r\n"
              "                 30.00 руб\r\n"
              "ИТОГО:                 003\r\n"
              "                 75.10 руб\r\n");
    EXPECT_EQ(driver.Report(1, {record(4, 7.5, "000")}), 0);
    EXPECT_THAT(driver.Slip(), Contains("ВОЗВРАТ           7.50 руб"));
    EXPECT_EQ(skam.Requests, 0);
}
