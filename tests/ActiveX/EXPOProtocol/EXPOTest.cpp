#include <utility>

#include "common/KmxFileUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/standins/ScriptedPad.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using namespace verifone;

namespace {

using Fields = std::map<int, std::string>;

const std::string kSecondLine = std::string(198, ' ') + "\r\n";

// A record of blanks with texts at positions counted from 1, and its line of blanks.
std::string Record(const Fields& fields) {
    std::string record = std::string(198, ' ') + "\r\n";
    for (const auto& [position, text] : fields) record.replace(position - 1, text.size(), text);
    return record + kSecondLine;
}

std::string Request(Fields fields) {
    fields.insert({{124, "001"}, {127, "p"}, {156, "1"}});
    std::string record = Record(fields);
    int check = 0;
    for (int i = 0; i < 197; ++i) check ^= (i % 7) | record[i];
    record[197] = static_cast<char>(0x30 + (check & 0x0F));
    return record;
}

std::string Answer(Fields fields = {}) {
    fields.insert({{1, "A0042"},
                   {7, kTestCard},
                   {30, kTestTrack},
                   {82, "050324140509"},
                   {95, "17"},
                   {97, "A1B2C3"},
                   {122, "VI"},
                   {128, "T0000001"},
                   {155, "0"},
                   {159, "REF0000000000000042"},
                   {179, "ОДОБРЕНО"},
                   {196, "00"}});
    return Record(fields);
}

std::string Refusal(const char* code) {
    return Answer({{1, "N0123"}, {155, code}, {179, "НЕТ СРЕДСТВ      "}, {196, "51"}});
}

class Bank : public OutsideSystem, public FolderClient {
public:
    explicit Bank(Driver& driver) : FolderClient(driver.PathAC(), "$int__i$.001", "$int__o$.001"), driver_(driver) {
        driver.Set({{"EnablePINIdentif", false}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
        driver.SetProtocolSettings({{"MSS", "5411"}});
        // As the client does: the amount, the transaction type and the terminal number.
        EchoFields({{70, 12}, {94, 1}, {124, 3}});
        WaitsForConfirmation(ControlFile());
    }

    std::string ControlFile() const { return driver_.PathAC() + "$int__c$.001"; }

    void Arrange(Behaviour behaviour) override {
        const bool answers = behaviour != Behaviour::IsAbsent && behaviour != Behaviour::StaysSilent &&
                             behaviour != Behaviour::CutsAnswerShort && behaviour != Behaviour::AnswersLate;
        driver_.Set("ResponseTimeout", answers ? 30 : 3);
        switch (behaviour) {
            case Behaviour::Approves: return Answer(::Answer());
            case Behaviour::Refuses: return Answer(Refusal("5"));
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return StaySilent();
            case Behaviour::CutsAnswerShort: return Answer(::Answer().substr(0, 399));
            case Behaviour::AnswersLate:
                // Its record names the operation by its type and amount alone.
                lateSum_ = 100;
                return AnswerLate(Refusal("5"));
            case Behaviour::AnswersGarbage: return Answer(std::string(400, '\xFE'));
        }
    }

    int Pay() override { return driver_.Sale(std::exchange(lateSum_, 123.45), kTestTrack); }
    int MoneyRequests() const override { return Requests().size(); }
    std::string Received() const override { return Joined(Requests()); }
    bool CopiesNothing() override {
        Echo({});
        return true;
    }
    void RemoveLeftovers() override {
        FolderClient::RemoveLeftovers();
        DeleteFileA(ControlFile().c_str());
    }

    void CheckApproved() override {
        EXPECT_THAT(Requests(), ElementsAre(Request({{6, "R"}, {30, kTestTrack}, {70, "12345"}, {94, "0"}})));
        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "A1B2C3"},
            {"ReferenceNumber", "REF0000000000000042"},
            {"CardNumber", "************5678"},
            {"CardType", "VI"},
            {"TransDate", "05.03.2024"},
            {"TransTime", "14:05:09"},
            {"MsgNumber", "42"},
            {"TransID", "17"},
            {"TerminalID", "T0000001"},
            {"ResponseCode", "0"},
            {"SlipNumber", "1"},
            {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  "MCC: 5411   Касса: 1\r\n"
                  "05.03.24 14:05:09   \r\n"
                  "              №00001\r\n"
                  "ID терм.:   T0000001\r\n"
                  "Рег. номер:         \r\n"
                  " REF0000000000000042\r\n"
                  "Код авториз.:       \r\n"
                  "              A1B2C3\r\n"
                  "\r\n"
                  " Ввод карты ридером \r\n"
                  "************5678  VI\r\n"
                  "\r\n"
                  "ОПЛАТА    123.45 руб\r\n"
                  "\r\n"
                  "ОПЕРАЦИЮ ПОДТВЕРЖДАЮ\r\n"
                  "\r\n"
                  "КОД ОТВЕТА        00\r\n"
                  "\r\n"
                  "ПОДПИСЬ КЛИЕНТА\r\n"
                  "  __________________\r\n"
                  "      Спасибо       \r\n");

        EXPECT_THAT(FindFiles(driver_.PathAC() + "*"), ElementsAre("$int__c$.001"));
        EXPECT_EQ(FileContent(ControlFile()), "Control");
        EXPECT_EQ(
            FileContent(driver_.PathDB() + "$int__o$.001"),
            ::Answer({{7, "************5678"}, {30, std::string(37, '*')}, {70, "12345"}, {94, "0"}, {124, "001"}}));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Ошибка АС (5) НЕТ СРЕДСТВ");
        EXPECT_THAT(driver_.Slip(), Contains("05.03.24 14:05:09   "));
        EXPECT_THAT(driver_.Slip(), Contains("              №00123"));
        EXPECT_THAT(driver_.GetText("TextStr"),
                    EndsWith("ОПЛАТА    123.45 руб\r\n\r\nОТКАЗАНО\r\n\r\nКОД ОТВЕТА        51\r\n"));
        EXPECT_EQ(FileContent(ControlFile()), "Control");
    }

private:
    Driver& driver_;
    double lateSum_ = 123.45;
};

const ProtocolData kEXPO{
    .Protocol = 7,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 3},
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 3},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2004, .Seconds = 3},
              {Behaviour::AnswersGarbage, -10000},
              {.Does = Behaviour::AnswersLate, .Code = -2004, .Seconds = 3}},
    .ChangedSettings = {{"MSS", "5999"},
                        {"PINPadProps",
                         "PortNumber=2\2PortSpeed=1200\2MasterKey=3\2WorkKey=0A\2IdleMessage=i\2WelcomeMessage1=a\2"
                         "WelcomeMessage2=b\2WelcomeMessage3=c\2BINS=4*|1||\0035*|2||\3\2"}},
    .FormCaption = "Параметры АС \"Экспобанк\"",
    // A refund for which the host read no card goes out with none, and the bank refuses it.
    .WithoutCard = {{.Type = 1, .Code = -10000, .Answer = Behaviour::Refuses}},
};

class EXPO : public Test {
protected:
    Driver driver{7};
    Bank bank{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(EXPO, kEXPO);
JOIN_CALLS_DURING_WAITS(EXPO, kEXPO);

TEST_F(EXPO, RefundsAndCancellationsNameTheReference) {
    const struct {
        int Operation;
        const char *TransType, *Title;
    } cases[] = {{1, "9", "ВОЗВРАТ "}, {2, "9", "ОТМЕНА ОПЛАТЫ"}, {3, "0", "ОТМЕНА ВОЗВРАТА"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Title);
        bank.Answer(Answer());
        ASSERT_EQ(driver.Authorize(row.Operation, 10, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", "R-77"}}), 0);
        const bool named = row.TransType != std::string("0");
        Fields sent{{6, "R"}, {30, kTestTrack}, {70, "1000"}, {94, row.TransType}};
        if (named) sent[159] = "R-77";
        EXPECT_EQ(bank.Requests().back(), Request(sent));
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), named);
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "REF0000000000000042");
        EXPECT_THAT(driver.Slip(), Contains(StartsWith(row.Title)));
    }
    EXPECT_EQ(driver.TrySet("ReferenceNumber", std::string(21, '1')), -1012);
    EXPECT_EQ(driver.TrySet("RepReferenceNumber", std::string(21, '1')), -1012);
}

TEST_F(EXPO, AControlFileLeftByTheClientIsReplaced) {
    WriteStrToFile(bank.ControlFile(), "Stale control file");
    bank.React([](const std::string&) { return Answer(); });  // leaves the old control file in place
    EXPECT_EQ(bank.Pay(), 0) << driver.Description();
    EXPECT_EQ(FileContent(bank.ControlFile()), "Control");

    // Nothing of the driver's looks at it before an operation.
    bank.React([](const std::string&) { return Refusal(""); });
    driver.Operator.Expect("Ошибка АС").Press("ОК");
    EXPECT_EQ(bank.Pay(), -10000);
    EXPECT_EQ(FileContent(bank.ControlFile()), "Control");
}

TEST_F(EXPO, TypedCardWithPIN) {
    const std::string padKey = "1122334455667788";
    const ScriptedPad pad(
        Opened('1', "HELLO",
               {{DataFrame("Z62." + kTestCard + FS + padKey + "0404NSUM 10.00" + FS + "PIN" + FS + "10.00 10.00"),
                 ACK + DataFrame("71.00401" + kTestPINBlock)},
                {ACK, ""}}));
    driver.SetProtocolSettings(
        {{"PINPadProps", Format("PortNumber=%d\2MasterKey=1\2WorkKey=%s\2IdleMessage=HELLO\2WelcomeMessage1=SUM [SUM]\2"
                                "WelcomeMessage2=PIN\2WelcomeMessage3=[SUM] [SUM]\2BINS=",
                                pad.Port(), padKey)}});
    driver.Set({{"EnablePINIdentif", true}, {"EnableSignIdentif", false}, {"EnableKeyboardCardEntry", true}});
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Ввод карты вручную");
    // The answer repeats the request, PIN block and all.
    bank.React([](std::string record) { return record.replace(0, 1, "A"); });
    driver.Operator.Expect("Введите пин-код");

    ASSERT_EQ(driver.Authorize(0, 10, {{"CardNumber", kTestCard}, {"CardExpDate", "01.12.2027"}}), 0)
        << driver.Description();
    EXPECT_EQ(driver.GetInt("AuthorizationType"), 3);
    EXPECT_THAT(bank.Requests(),
                ElementsAre(Request(
                    {{6, "K"}, {7, kTestCard}, {26, "2712"}, {70, "1000"}, {94, "0"}, {106, kTestPINBlock + "PP"}})));
    EXPECT_THAT(driver.Slip(), Contains("Клавиат. ввод карты "));
    const std::string archived = FileContent(driver.PathDB() + "$int__o$.001");
    EXPECT_EQ(archived.substr(6, 23), "************5678   ****");
    EXPECT_EQ(archived.substr(105, 18), std::string(16, '*') + "PP");
    ExpectNoSecrets(driver);
}

TEST_F(EXPO, NoSystemReportOfItsOwn) {
    bank.Answer(Answer());
    ASSERT_EQ(bank.Pay(), 0);
    EXPECT_EQ(driver.Report(0), 0);
    bank.Answer(Answer());
    ASSERT_EQ(bank.Pay(), 0);
    EXPECT_EQ(driver.GetInt("SlipNumber"), 1) << "The system report starts the slips' numbers again";
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), ElementsAre("$int__c$.001"));
}
