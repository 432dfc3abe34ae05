#include "common/rtl/DateTime.h"
#include "tests/standins/StsLibrary.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kSTS = 9;

using Arguments = std::vector<std::string>;

// "МАЛО" in code page 866.
const std::string kRefusal = "51;\x8C\x80\x8B\x8E;;20240101;120000;T-77";

Arguments SaleArguments(const std::string& folder, const std::string& kopecks, const std::string& track = kTestTrack,
                        const std::string& cardType = "VI") {
    return {"(nil)", folder, cardType, track, kopecks, "SUR", "(nil)", ""};
}

Arguments RefundArguments(const std::string& folder, const std::string& original, const std::string& authCode,
                          const std::string& kopecks) {
    return {"(nil)", folder, "VI", kTestTrack, original, "SUR", authCode, kopecks, "(nil)", ""};
}

void Prepare(Driver& driver) {
    driver.Set({{"EnablePINIdentif", false}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    driver.SetProtocolSettings({{"CardTypes", "VI|VISA"}});
}

class Centre : public OutsideSystem, StsLibrary {
public:
    explicit Centre(Driver& driver) : StsLibrary(driver.PathAC()), driver_(driver) { Prepare(driver); }

    void Arrange(Behaviour behaviour) override {
        if (behaviour != Behaviour::IsAbsent && !Loaded()) Install();
        switch (behaviour) {
            case Behaviour::Refuses: Answer = kRefusal; break;
            case Behaviour::CutsAnswerShort: Answer = std::nullopt; break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: Answer = std::string(300, '\xFE'); break;
            default: Answer = StsScript().Answer;
        }
    }

    int Pay() override { return driver_.Sale(123.45, kTestTrack); }
    int MoneyRequests() const override { return Calls.size(); }
    std::string Received() const override {
        std::string all;
        for (const StsCall& call : Calls) all += call.Export + ' ' + Joined(call.Arguments);
        return all;
    }

    void CheckApproved() override {
        EXPECT_THAT(Calls, ElementsAre(StsCall{"DLLCARD_AUTH", SaleArguments(driver_.PathAC(), "12345")}));
        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "A1"},          {"ReferenceNumber", "12345;A1;X;Y;Z"},
            {"TransDate", "31.12.2009"}, {"TransTime", "23:59:07"},
            {"TerminalID", "T-77"},      {"MerchNumber", "M-5"},
            {"CardType", "VISA"},        {"ResponseCode", "0"},
            {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  "КАРТА №: \r\n"
                  "************1234    \r\n"
                  "                VISA\r\n"
                  "31.12.09 23:59:07   \r\n"
                  "              №00001\r\n"
                  "ТЕРМИНАЛ:       T-77\r\n"
                  "\r\n"
                  "ОПЛАТА    123.45 руб\r\n"
                  "\r\n"
                  "Код автор.:       A1\r\n"
                  "\r\n"
                  "ПОДПИСЬ КАССИРА\r\n"
                  "  __________________\r\n"
                  "\r\n"
                  "ПОДПИСЬ КЛИЕНТА\r\n"
                  "  __________________\r\n"
                  "      Спасибо       \r\n");
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Ошибка АС (51) МАЛО");
        for (const char* name : {"TransDate", "TerminalID", "MerchNumber", "CardType", "ReferenceNumber"}) {
            EXPECT_EQ(driver_.GetText(name) == "", std::string(name) != "TransDate") << name;
        }
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  "КАРТА №: \r\n"
                  "************5678    \r\n"
                  "ОПЛАТА    123.45 руб\r\n"
                  "\r\n"
                  "ОТКАЗАНО\r\n"
                  "\r\n"
                  "КОД ОТВЕТА        51\r\n");
    }

private:
    Driver& driver_;
};

const ProtocolData kData{
    .Protocol = kSTS,
    .Connect = [](Driver& driver) { return std::make_unique<Centre>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -2001, 0},
              {Behaviour::CutsAnswerShort, -199},
              {Behaviour::AnswersGarbage, -199}},
    .ChangedSettings = {{"CardTypes", "VI|VISA\6EC|Euro Check\6"},
                        {"PINPadProps",
                         "PortNumber=2\2PortSpeed=1200\2MasterKey=3\2WorkKey=0A\2IdleMessage=i\2WelcomeMessage1=a\2"
                         "WelcomeMessage2=b\2WelcomeMessage3=c\2BINS=4*|1||\0035*|2||\3\2"},
                        {"TypeCardReader", "1"}},
    .FormCaption = "Параметры АС \"Системы Технологии Сопровождение\"",
    // A refund of the sale for which the host read no card hands the centre's library no track.
    .WithoutCard =
        {{.Type = 1, .Code = 0, .Answer = Behaviour::Approves, .More = {{"ReferenceNumber", "12345;A1;X;Y;Z"}}}},
};

class STS : public Test {
protected:
    STS() {
        Prepare(driver);
        centre.Install();
    }

    Driver driver{kSTS};
    StsLibrary centre{driver.PathAC()};
};

}  // namespace

JOIN_FAILURE_TABLE(STS, kData);
JOIN_CALLS_DURING_WAITS(STS, kData);

TEST_F(STS, RefundAndCancellationsGoByTheSalesReference) {
    ASSERT_EQ(driver.Sale(150, kTestTrack), 0);
    const std::string reference = driver.GetText("ReferenceNumber");
    EXPECT_EQ(reference, "15000;A1;X;Y;Z");
    EXPECT_FALSE(driver.GetBool("NeedReferenceNumber"));

    const auto track = Driver::Properties{{"DataTracks", ';' + kTestTrack + '?'}};
    auto withReference = track;
    withReference.push_back({"ReferenceNumber", reference});
    EXPECT_EQ(driver.Authorize(1, 100, withReference), 0);
    EXPECT_TRUE(driver.GetBool("NeedReferenceNumber"));
    EXPECT_EQ(centre.Calls.back(), (StsCall{"DLLCARD_RET", RefundArguments(driver.PathAC(), "15000", "A1", "10000")}));
    EXPECT_EQ(driver.GetText("ReferenceNumber"), "10000;A1;X;Y;Z");

    EXPECT_EQ(driver.Authorize(2, 1.5, withReference), 0);
    EXPECT_EQ(centre.Calls.back(), (StsCall{"DLLCARD_RET", RefundArguments(driver.PathAC(), "15000", "A1", "150")}));
    EXPECT_THAT(driver.Slip(), Contains("            1.50 руб"));

    EXPECT_EQ(driver.Authorize(3, 2, track), 0);
    EXPECT_EQ(centre.Calls.back(), (StsCall{"DLLCARD_AUTH", SaleArguments(driver.PathAC(), "200")}));
    EXPECT_THAT(driver.Slip(), Contains("ОТМЕНА ВОЗВРАТА     "));
}

TEST_F(STS, WhatFailsBeforeTheLibrary) {
    const auto refund = [&](const std::string& reference) {
        return driver.Authorize(1, 1, {{"DataTracks", ';' + kTestTrack + '?'}, {"ReferenceNumber", reference}});
    };
    const std::pair<std::function<int()>, int> cases[] = {
        {[&] { return driver.Sale(21474836.48, kTestTrack); }, -1019},
        {[&] { return refund("15000"); }, -1012},
        {[&] { return refund("x;A1"); }, -1012},
        {[&] { return refund("2147483648;A1;;;"); }, -1012},
        {[&] { return refund(""); }, -1012},
        {[&] {
             driver.SetProtocolSettings({{"CardTypes", ""}});
             return driver.Sale(1, kTestTrack);
         },
         -2006},
    };
    for (const auto& [fail, code] : cases) EXPECT_EQ(fail(), code);
    EXPECT_EQ(driver.Description(), "Нет доступного способа авторизации карты (Не заданы платёжные системы)");
    EXPECT_THAT(centre.Calls, IsEmpty());

    driver.SetProtocolSettings({{"CardTypes", "VI|VISA"}});
    EXPECT_EQ(driver.Sale(21474836.47, kTestTrack), 0);
    EXPECT_EQ(refund("2147483647;A1"), 0);
    EXPECT_EQ(centre.Calls.at(0).Arguments.at(4), "2147483647");
    EXPECT_EQ(centre.Calls.at(1).Arguments.at(4), "2147483647");
}

TEST_F(STS, OperatorChoosesThePaymentSystem) {
    driver.SetProtocolSettings({{"CardTypes", "VI|VISA\6EC|Euro Check\6\6JC|JCB\6"}});
    driver.Operator.Expect("Выберите тип платёжной системы").Pick("Euro Check");
    EXPECT_EQ(driver.Sale(1, kTestTrack), 0);
    EXPECT_EQ(centre.Calls.back().Arguments.at(2), "EC");

    driver.Operator.Expect("Выберите тип платёжной системы").Close();
    EXPECT_EQ(driver.Sale(1, kTestTrack), -5);
    EXPECT_THAT(centre.Calls, SizeIs(1));
}

TEST_F(STS, TerminalsReaderSendsNoTrack) {
    for (const char* reader : {"1", "2"}) {
        driver.SetProtocolSettings({{"TypeCardReader", reader}});
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
        EXPECT_EQ(centre.Calls.back().Arguments.at(3), "") << reader;
    }
}

TEST_F(STS, ApprovalWithABadMomentTakesThePresent) {
    for (const char* moment : {"20090231;235907", "20091231;2359", "2009123;235907", "x;y"}) {
        centre.Answer = std::string("0;;A1;") + moment + ";T;M;VISA;4276";
        const std::string before = DateToStr(Now());
        EXPECT_EQ(driver.Sale(1, kTestTrack), 0) << moment;
        EXPECT_THAT(driver.GetText("TransDate"), AnyOf(before, DateToStr(Now()))) << moment;
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "100;A1;;;");
    }
}

TEST_F(STS, JournalIsSentFromPathDB) {
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(centre.Calls, ElementsAre(StsCall{"DLLSEND_JRN", {"(nil)", driver.PathDB()}}));

    centre.JournalAnswer = "7;Нет связи";
    driver.Operator.Expect("Нет связи (7)").Press("OK");
    EXPECT_EQ(driver.Report(0), -10000);
    EXPECT_EQ(driver.Description(), "Нет связи (7)");
}

TEST_F(STS, JournalAndTotalsGoByTransactionType) {
    driver.Set({{"RepTerminalID", "T1"},
                {"RepTransDate", "05.03.2024"},
                {"RepTransTime", "9:05:01"},
                {"RepSlipNumber", 12},
                {"RepCardNumber", "****1234"},
                {"RepAuthCode", "A1"},
                {"CharLineLength", 26}});
    const auto record = [](int transType, double sum, const char* code) {
        return Driver::Properties{{"RepTransType", transType}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    EXPECT_EQ(driver.Report(1, {record(4, 7.5, "0"), record(2, 1, "51")}), 0);
    EXPECT_EQ(driver.GetText("TextStr"),
              "    Журнал карт. опер.    \r\n"
              "       Терминал: T1       \r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "ВОЗВРАТ           7.50 руб\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:              0\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n"
              "05.03.2024 09:05:01 №00012\r\n"
              "Карта:            ****1234\r\n"
              "Код ответа:             51\r\n"
              "Код авт.:               A1\r\n"
              "--------------------------\r\n");

    EXPECT_EQ(driver.Report(2, {record(0, 100.1, "0"), record(4, 30, "0"), record(0, 5, "51"), record(0, 6, "")}), 0);
    EXPECT_THAT(driver.Slip(),
                ElementsAre("    Итоги карт. опер.     ", "       Терминал: T1       ", "--------------------------",
                            "ОПЛАТ:                 001", "                100.10 руб", "ВОЗВРАТОВ:             001",
                            "                 30.00 руб", "ИТОГО:                 002", "                 70.10 руб"));
    EXPECT_THAT(centre.Calls, IsEmpty());
}
