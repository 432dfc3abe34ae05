#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// Texts at positions counted from 1, as the bank counts them.
using Fields = std::map<int, std::string>;

std::string Record(const Fields& fields) {
    std::string record = std::string(198, ' ') + "\r\n";
    for (const auto& [position, text] : fields) record.replace(position - 1, text.size(), text);
    return record;
}

// With the till's number, the currency and the check character.
std::string Request(Fields fields) {
    fields.insert({{124, "001"}, {193, "810"}});
    std::string record = Record(fields);
    unsigned check = 0;
    for (int i = 0; i < 197; ++i) check ^= (i % 7) | static_cast<unsigned char>(record[i]);
    record[197] = static_cast<char>((check & 0x3F) | 0x30);
    return record;
}

const std::string kSaleRequest = Request({{6, "R"}, {30, kTestTrack}, {70, "12345"}, {94, "0"}});

std::string Answer(const std::string& status = "A", const std::string& text = "000 ОДОБРЕНО") {
    return Record({{1, status + "0042"},
                   {82, "240315140509"},
                   {97, "A1B2C3"},
                   {106, text},
                   {122, "VI"},
                   {128, "T0000001"},
                   {140, "M123"}});
}

// The client's part: it takes the flag of a withdrawable request away before it takes the request, and its answer
// once the driver has flagged it as read, or as unreadable.
class Bank : public OutsideSystem, public FolderClient {
public:
    explicit Bank(Driver& driver)
        : FolderClient({{driver.PathAC(), "$int__i$.001", driver.PathAC(), "$int__o$.001", [this] { TakeFlag(); }},
                        {driver.PathAC(), "$int__s$.001", driver.PathAC(), "$int__t$.001", [this] { TakeFlag(); }}}),
          ac_(driver.PathAC()),
          driver_(driver),
          tidying_([this](const std::stop_token& stop) {
              for (; !stop.stop_requested(); Sleep(20)) Tidy();
          }) {
        driver.Set({{"EnablePINIdentif", false}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
        // As the client does: the amount, the transaction type and the terminal number.
        EchoFields({{70, 12}, {94, 1}, {124, 3}});
    }

    // A client that takes a request without taking the flag away first, as one does that the driver overtakes.
    std::atomic<bool> KeepsFlag = false;

    std::string AC(const std::string& name) const { return ac_ + name; }

    // Until the client has taken its last answer away, as a cashier would wait for it.
    void WaitUntilTidy() const {
        for (int waited = 0; waited < 5000 && HasReadAnswer(); waited += 20) Sleep(20);
    }

    void Arrange(Behaviour behaviour) override {
        const bool answers = behaviour == Behaviour::Approves || behaviour == Behaviour::Refuses ||
                             behaviour == Behaviour::AnswersGarbage;
        driver_.Set("ResponseTimeout", answers ? 30 : 3);
        switch (behaviour) {
            case Behaviour::Approves: return Answer(::Answer());
            case Behaviour::Refuses: return Answer(::Answer("N", "116 НЕТ СРЕДСТВ"));
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return StaySilent();
            case Behaviour::CutsAnswerShort: return Answer(::Answer().substr(0, 199));
            case Behaviour::AnswersGarbage: return Answer(std::string(200, '\xFE'));
            case Behaviour::AnswersLate:
                // Its record names the operation by its type and amount alone.
                lateSum_ = 100;
                return AnswerLate(::Answer("N", "116 НЕТ СРЕДСТВ"));
        }
    }

    int Pay() override {
        WaitUntilTidy();
        return driver_.Sale(std::exchange(lateSum_, 123.45), kTestTrack);
    }
    int MoneyRequests() const override { return Requests().size(); }
    std::string Received() const override { return Joined(Requests()); }
    bool CopiesNothing() override {
        Echo({});
        return true;
    }
    void RemoveLeftovers() override { FolderClient::RemoveLeftovers(); }

    void CheckApproved() override {
        EXPECT_THAT(Requests(), ElementsAre(kSaleRequest));
        const std::pair<const char*, std::string> fields[] = {
            {"AuthCode", "A1B2C3"},     {"ReferenceNumber", "A1B2C3"},
            {"ResponseCode", "000"},    {"TransDate", "15.03.2024"},
            {"TransTime", "14:05:09"},  {"MsgNumber", "42"},
            {"TransID", "0"},           {"CardType", "VI"},
            {"TerminalID", "T0000001"}, {"MerchNumber", "M123"},
            {"SlipNumber", "1"},        {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  " ID терм.: T0000001 \r\n"
                  "\r\n"
                  "15.03.24 14:05:09   \r\n"
                  "              №00001\r\n"
                  "Ввод карты ридером\r\n"
                  "************5678  VI\r\n"
                  "\r\n"
                  "ОПЛАТА    123.45 руб\r\n"
                  "\r\n"
                  "Код автор.:   A1B2C3\r\n"
                  "\r\n"
                  "ПОДПИСЬ КЛИЕНТА\r\n"
                  "  __________________\r\n"
                  "      Спасибо       \r\n");
        WaitUntilTidy();
        EXPECT_THAT(FindFiles(AC("*")), ElementsAre("$int__c$.001"));
        // Only an exchange that was not answered is kept.
        EXPECT_THAT(FindFiles(driver_.PathDB() + "*"), IsEmpty());
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "На счете не хватает средств (116)");
        EXPECT_THAT(driver_.GetText("TextStr"),
                    EndsWith("ОПЛАТА    123.45 руб\r\n\r\nОТКАЗАНО\r\n\r\nКОД ОТВЕТА       116\r\n"));
    }

private:
    void TakeFlag() const {
        if (!KeepsFlag) DeleteFileA(AC("$int__a$.001").c_str());
    }

    bool HasReadAnswer() const {
        const bool flagged = FileExists(AC("$int__c$.001")) || FileExists(AC("$int__n$.001"));
        return flagged && (FileExists(AC("$int__o$.001")) || FileExists(AC("$int__t$.001")));
    }

    void Tidy() const {
        if (!FileExists(AC("$int__c$.001")) && !FileExists(AC("$int__n$.001"))) return;
        DeleteFileA(AC("$int__o$.001").c_str());
        DeleteFileA(AC("$int__t$.001").c_str());
    }

    std::string ac_;
    Driver& driver_;
    double lateSum_ = 123.45;
    std::jthread tidying_;
};

const ProtocolData kGPC{
    .Protocol = 1,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10012},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 3},
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 3},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2004, .Seconds = 3},
              {Behaviour::AnswersGarbage, -2000},
              {.Does = Behaviour::AnswersLate, .Code = -2004, .Seconds = 3}},
    .ChangedSettings = {{"PINPadProps",
                         "PortNumber=2\2PortSpeed=1200\2MasterKey=3\2WorkKey=0A\2IdleMessage=i\2WelcomeMessage1=a\2"
                         "WelcomeMessage2=b\2WelcomeMessage3=c\2BINS=4*|1||\0035*|2||\3\2"}},
    .FormCaption = "Параметры АС \"Газпромбанк\"",
    // A refund for which the host read no card goes out with none, and the bank refuses it.
    .WithoutCard = {{.Type = 1,
                     .Code = -10012,
                     .Answer = Behaviour::Refuses,
                     .Arrange = [](Driver&, OutsideSystem& bank) { static_cast<Bank&>(bank).WaitUntilTidy(); }}},
};

class GPC : public Test {
protected:
    std::string AC(const std::string& name) const { return driver.PathAC() + name; }
    std::string DB(const std::string& name) const { return driver.PathDB() + name; }

    // The bank's library in the exchange folder, its script and the working key.
    void UsePINLibrary(const char* library, const std::string& workKey = "1122334455667788B") {
        ASSERT_TRUE(CopyFileA((GetModulePath() + library).c_str(), AC("pinentry.dll").c_str(), FALSE));
        WriteStrToFile(AC("workkey.001"), workKey);
        driver.Set({{"EnablePINIdentif", true}, {"EnableSignIdentif", false}});
        driver.SetProtocolSettings({{"PINPadProps", "PortNumber=3\2WorkKey=0A\2BINS="}});
    }
    void Script(const std::string& result, const std::string& pinBlock, const std::string& errorText = "") {
        WriteStrToFile(AC("pinentry.script"), result + "\n" + pinBlock + "\n" + errorText);
    }
    std::string Calls() const { return FileExists(AC("pinentry.calls")) ? FileContent(AC("pinentry.calls")) : ""; }

    Driver driver{1};
    Bank bank{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(GPC, kGPC);
JOIN_CALLS_DURING_WAITS(GPC, kGPC);

TEST_F(GPC, SaleWithPINThroughTheBanksLibrary) {
    UsePINLibrary("pinentry_script.dll");
    Script("0", kTestPINBlock);
    driver.Set("ResponseTimeout", 30);
    bank.Answer(Answer());
    driver.Operator.Expect("Введите пин-код");
    ASSERT_EQ(bank.Pay(), 0) << driver.Description();
    EXPECT_EQ(driver.GetInt("AuthorizationType"), 2);
    EXPECT_EQ(Calls(), "COM3|" + kTestCard + "|12345|1122334455667788|11|30|17|256\n");
    EXPECT_THAT(bank.Requests(),
                ElementsAre(Request({{6, "R"}, {30, kTestTrack}, {70, "12345"}, {94, "0"}, {159, kTestPINBlock}})));

    // A typed card whose rule names a working key of its own, of 32 characters and more after its index.
    const std::string longKey = std::string(16, 'C') + std::string(16, 'D');
    WriteStrToFile(AC("card.key"), longKey + "f" + "ignored");
    driver.SetProtocolSettings(
        {{"PINPadProps", "PortNumber=3\2WorkKey=0A\2BINS=4276************|1||" + AC("card.key")}});
    driver.Set("EnableKeyboardCardEntry", true);
    driver.Operator.Expect("Выберите способ ввода карты").Pick("Ввод карты вручную");
    driver.Operator.Expect("Введите пин-код");
    bank.Answer(Answer());
    bank.WaitUntilTidy();
    ASSERT_EQ(driver.Authorize(0, 10, {{"CardNumber", kTestCard}, {"CardExpDate", "01.12.2027"}}), 0)
        << driver.Description();
    EXPECT_EQ(driver.GetInt("AuthorizationType"), 3);
    EXPECT_THAT(Calls(), EndsWith("COM3|" + kTestCard + "|1000|" + longKey + "|15|30|17|256\n"));
    EXPECT_EQ(bank.Requests().back(),
              Request({{6, "K"}, {7, kTestCard}, {26, "2712"}, {70, "1000"}, {94, "0"}, {159, kTestPINBlock}}));
    EXPECT_THAT(driver.ProtocolSettings().Value("PINPadProps"), Optional(HasSubstr("WorkKey=0A\2"))) << "the user's";

    // The copy of an unanswered request shows neither the card nor the PIN block.
    driver.Set({{"EnableKeyboardCardEntry", false}, {"ResponseTimeout", 2}});
    driver.Operator.Expect("Введите пин-код");
    bank.WaitUntilTidy();
    EXPECT_EQ(driver.Sale(123.45, kTestTrack), -2003);
    EXPECT_EQ(FileContent(DB("$int__i$.001")), Request({{6, "R"},
                                                        {30, std::string(kTestTrack.size(), '*')},
                                                        {70, "12345"},
                                                        {94, "0"},
                                                        {159, std::string(16, '*')}}));
    ExpectNoSecrets(driver);
}

TEST_F(GPC, FailuresOfThePINLibraryEndTheSaleBeforeAnyRequest) {
    driver.Set({{"EnablePINIdentif", true}, {"EnableSignIdentif", false}});
    const std::string library = AC("pinentry.dll");
    const auto fails = [&](int code, const std::string& description) {
        driver.Operator.Expect("Введите пин-код");
        EXPECT_EQ(bank.Pay(), code);
        EXPECT_EQ(driver.Description(), description);
        EXPECT_THAT(FindFiles(AC("$int__?$.001")), IsEmpty());
    };
    const std::string failure = "Ошибка работы с внешней библиотекой";

    {
        SCOPED_TRACE("no library");
        fails(-2001,
              failure + ". Ошибка при загрузке библиотеки " + library + ". " + SysErrorMessage(ERROR_MOD_NOT_FOUND));
    }
    {
        SCOPED_TRACE("a library without the function, which is let go of again");
        ASSERT_TRUE(CopyFileA((GetModulePath() + "pinentry_none.dll").c_str(), library.c_str(), FALSE));
        fails(-2001, failure + ". Ошибка при загрузке библиотеки \"" + library + "\". Функция не найдена. " +
                         SysErrorMessage(ERROR_PROC_NOT_FOUND));
    }

    UsePINLibrary("pinentry_script.dll");
    const struct {
        const char *Result, *ErrorText;
        int Code;
        std::string Description;
    } results[] = {
        {"1", "", -2010, "ПИН-код введен неверно"},
        {"2", "", -2009, "ПИН-код не введен"},
        {"3", "", -2008, "Отсутствует связь с PIN-падом"},
        {"4", "", -2008, "Отсутствует связь с PIN-падом"},
        {"7", "Порт занят\r\n\r\n", -2001, failure + " (Порт занят)"},
    };
    for (const auto& row : results) {
        SCOPED_TRACE(row.Result);
        Script(row.Result, "", row.ErrorText);
        fails(row.Code, row.Description);
    }

    Script("0", kTestPINBlock);
    const struct {
        const char* Name;
        std::string Content;
        const char* Extra;
    } keys[] = {
        {"of 20 bytes", "1122334455667788ABCD", " (неверная длина рабочего ключа)"},
        {"of 16 bytes", "1122334455667788", " (неверная длина рабочего ключа)"},
        {"of 32 bytes", std::string(32, '1'), " (неверная длина рабочего ключа)"},
        {"whose index is no digit", std::string(32, '1') + "G", " (не удалось прочитать файл с рабочим ключом)"},
        {"that is missing", "", " (не удалось прочитать файл с рабочим ключом)"},
    };
    for (const auto& row : keys) {
        SCOPED_TRACE(row.Name);
        DeleteFileA(AC("workkey.001").c_str());
        if (!row.Content.empty()) WriteStrToFile(AC("workkey.001"), row.Content);
        fails(-2001, failure + row.Extra);
    }
    // Only a working key that reads reaches the library.
    EXPECT_EQ(std::ranges::count(Calls(), '\n'), std::ssize(results));

    // Another folder gives its own working key, but the library loaded from the first stays in use.
    const std::string other = TestFolder("OtherAC");
    WriteStrToFile(other + "workkey.001", "1122334455667788ABCD");
    driver.Set("PathAC", other);
    fails(-2001, failure + " (неверная длина рабочего ключа)");
}

TEST_F(GPC, ALibraryThatFillsItsBuffersIsReadToTheirSizes) {
    UsePINLibrary("pinentry_fill.dll");
    Script("0", kTestPINBlock + "XYZ");
    bank.Answer(Answer());
    driver.Operator.Expect("Введите пин-код");
    ASSERT_EQ(bank.Pay(), 0) << driver.Description();
    EXPECT_EQ(bank.Requests().back().substr(158, 17), kTestPINBlock + " ");

    const std::string text(200, 'E');
    Script("9", "", text);
    driver.Operator.Expect("Введите пин-код");
    EXPECT_EQ(bank.Pay(), -2001);
    EXPECT_EQ(driver.Description(), "Ошибка работы с внешней библиотекой (" + text + std::string(55, '#') + ")");
}

TEST_F(GPC, InterruptingBeforeAndAfterTheClientTookTheRequest) {
    driver.Set("ResponseTimeout", 30);
    {
        SCOPED_TRACE("not taken: the request is withdrawn");
        driver.Operator.ExpectProgress("Производится авторизация").Press("Прервать");
        EXPECT_EQ(bank.Pay(), -5);
        EXPECT_THAT(FindFiles(AC("*")), IsEmpty()) << "the request and its flags are gone";
        EXPECT_EQ(FileContent(DB("$int__i$.001")).substr(29, 37), std::string(37, '*'));
    }

    // Once the client has the request the button only goes grey, and the answer decides.
    const auto answerLater = [&] {
        bank.React([](const std::string&) -> std::optional<std::string> {
            std::this_thread::sleep_for(2500ms);
            return Answer();
        });
    };
    for (const bool keepsFlag : {false, true}) {
        SCOPED_TRACE(keepsFlag ? "taken while its flag was still there" : "taken");
        bank.KeepsFlag = keepsFlag;
        answerLater();
        driver.Operator.ExpectProgress("Производится авторизация")
            .WaitUntil([&] { return !FileExists(AC("$int__i$.001")); })
            .Press("Прервать");
        EXPECT_EQ(bank.Pay(), 0) << driver.Description();
    }
    EXPECT_THAT(bank.Requests(), SizeIs(2));
}

TEST_F(GPC, RefundsAndCancellations) {
    const struct {
        int Operation;
        const char *TransType, *Title;
    } cases[] = {{1, "4", "ВОЗВРАТ"}, {2, "9", "ОТМЕНА ОПЛАТЫ"}, {3, "9", "ОТМЕНА ВОЗВРАТА"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Title);
        bank.Answer(Answer());
        bank.WaitUntilTidy();
        ASSERT_EQ(driver.Authorize(row.Operation, 10, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", "123456789"}}),
                  0)
            << driver.Description();
        const bool cancellation = row.TransType == "9"s;
        Fields sent{{6, "R"}, {30, kTestTrack}, {70, "1000"}, {94, row.TransType}};
        if (cancellation) sent[97] = "123456789";
        EXPECT_EQ(bank.Requests().back(), Request(sent));
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), cancellation);
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "A1B2C3");
        EXPECT_THAT(driver.Slip(), Contains(StartsWith(row.Title)));
    }
    EXPECT_EQ(driver.TrySet("ReferenceNumber", "1234567890"), -1012);
    EXPECT_EQ(driver.TrySet("RepReferenceNumber", "1234567890"), -1012);
}

TEST_F(GPC, TheStatusAndTheFirstThreeCharactersOfTheAnswerText) {
    driver.Set("ResponseTimeout", 30);
    const struct {
        const char *Status, *Text;
        int Code;
        const char* Description;
        bool Slip;
    } cases[] = {
        {"A", "003", 0, "Ошибок нет", true},
        // A refusal whose code means success is none.
        {"N", "003 ПОВТОР", 0, "Ошибок нет", true},
        {"N", "914", -10021, "Ошибка сервера авторизации", false},
        {"N", "916", -10000, "Ошибка АС (916)", true},
        {"N", "05", -10000, "Ошибка АС (05)", true},
        // The status decides: an approval is one whatever its code.
        {"A", "914", 0, "Ошибок нет", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Text);
        bank.Answer(Answer(row.Status, row.Text));
        if (row.Code <= -10000) driver.Operator.Expect(row.Description).Press("ОК");
        EXPECT_EQ(bank.Pay(), row.Code);
        EXPECT_THAT(driver.Description(), StartsWith(row.Description));
        EXPECT_EQ(!driver.Slip().empty(), row.Slip);
    }
}

TEST_F(GPC, TheCloseOfTheDaySendsTheTotalAndPrintsTheClientsReport) {
    driver.Set("ResponseTimeout", 30);
    const auto record = [](int operation, double sum, const char* code) {
        return Driver::Properties{{"RepOperationType", operation}, {"RepSum", sum}, {"RepResponseCode", code}};
    };
    // Three lines in code page 866: "ИТОГИ", "ОПЛАТ 2", "КОНЕЦ".
    const std::string report = "\x88\x92\x8E\x83\x88\r\n\x8E\x8F\x8B\x80\x92 2\r\n\x8A\x8E\x8D\x85\x96\r\n";
    bank.React([&](const std::string&) -> std::optional<std::string> {
        WriteStrToFile(AC("TrmSettl.001"), report);
        return Record({{1, "A"}});
    });
    WriteStrToFile(DB("$int__s$.001"), "an earlier settlement");
    // Its answer repeats the close's type and total, so that nothing is kept of it once a new close begins.
    WriteStrToFile(DB("$int__t$.001"), Record({{1, "A"}, {70, "999"}, {94, "S"}}));
    // In whole kopecks: as doubles, 1000.10 - 1000.00 + 2.50 - 1.00 is not 1.60.
    ASSERT_EQ(driver.Report(0, {record(0, 1000.10, "000"), record(1, 1000.00, "000"), record(0, 50, "116"),
                                record(3, 2.50, "003"), record(2, 1.00, "000")}),
              0)
        << driver.Description();
    EXPECT_THAT(bank.Requests(), ElementsAre(Request({{70, "160"}, {94, "S"}})));
    EXPECT_THAT(driver.Slip(), ElementsAre("ИТОГИ", "ОПЛАТ 2", "КОНЕЦ"));
    EXPECT_EQ(driver.GetText("ResponseCode"), "000");
    bank.WaitUntilTidy();
    EXPECT_THAT(FindFiles(AC("*")), ElementsAre("$int__c$.001"));
    // The printed report is kept until the next close.
    EXPECT_THAT(FindFiles(driver.PathDB() + "*"), ElementsAre("TrmSettl.001"));
    EXPECT_EQ(FileContent(DB("TrmSettl.001")), report);

    // Totals that disagree are told, and the report ends all the same.
    bank.Answer(Record({{1, "N"}}));
    driver.Operator.Expect("При сверке итоговых сумм итоги на кассе не сошлись с итогами ПЦ").Press("OK");
    EXPECT_EQ(driver.Report(0, {record(1, 50, "000")}), 0);
    EXPECT_EQ(bank.Requests().back(), Request({{70, "-5000"}, {94, "S"}}));
    EXPECT_EQ(driver.GetText("ResponseCode"), "XXX");
    EXPECT_THAT(driver.Slip(), IsEmpty());
    bank.WaitUntilTidy();

    // A report text that was not printed, or a settlement left over, stops the next exchange of either kind.
    WriteStrToFile(AC("TrmSettl.001"), report);
    EXPECT_EQ(driver.Report(0), -2002);
    DeleteFileA(AC("TrmSettl.001").c_str());
    WriteStrToFile(AC("$int__s$.001"), Request({{94, "S"}}));
    EXPECT_EQ(driver.Sale(1, kTestTrack), -2002);
    EXPECT_EQ(driver.Report(0), -2002);
}

// A close that the client answers late: its answer, and its report with it, come beside the next close's request, and
// are told from that close's by their total.
TEST_F(GPC, ALateCloseAndItsReportAreNeverTheNextClosesOwn) {
    const auto payment = [](double sum) {
        return Driver::Properties{{"RepOperationType", 0}, {"RepSum", sum}, {"RepResponseCode", "000"}};
    };
    driver.Set("ResponseTimeout", 2);
    bank.StaySilent();
    ASSERT_EQ(driver.Report(0, {payment(10)}), -2004);

    driver.Set("ResponseTimeout", 10);
    const std::string lateReport = "\x8F\x8E\x87\x84\x8D\x8E\r\n";
    driver.Operator.ExpectProgress("Производится закрытие банковской смены. Подождите...").Do([&](auto&) {
        WriteStrToFile(AC("TrmSettl.001"), lateReport);
        WriteStrToFile(AC("$int__t$.001"), Record({{1, "A"}, {70, "1000"}, {94, "S"}, {124, "001"}}));
        // The client answers once the driver has taken its late answer and report away: a report of its own written
        // before then would replace the late one, which no driver can keep.
        bank.React([&](const std::string&) -> std::optional<std::string> {
            for (int waited = 0; (FileExists(AC("$int__t$.001")) || FileExists(AC("TrmSettl.001"))) && waited < 5000;
                 waited += 20) {
                Sleep(20);
            }
            WriteStrToFile(AC("TrmSettl.001"), "\x88\x92\x8E\x83\x88\r\n");
            return Record({{1, "A"}});
        });
    });
    ASSERT_EQ(driver.Report(0, {payment(20)}), 0) << driver.Description();
    EXPECT_THAT(driver.Slip(), ElementsAre("ИТОГИ"));
    const std::vector<std::string> late = FindFiles(DB("*.late-*"));
    ASSERT_THAT(late, UnorderedElementsAre(StartsWith("$int__t$.001.late-"), StartsWith("TrmSettl.001.late-")));
    // Under the answer's moment, as one exchange.
    EXPECT_EQ(late[0].substr(12), late[1].substr(12));
    EXPECT_EQ(FileContent(DB(late[0].starts_with("TrmSettl") ? late[0] : late[1])), lateReport);
}

// A client may put its answer in place while it still writes the report: the report is printed once it is whole.
TEST_F(GPC, TheCloseOfTheDayWaitsForAReportStillBeingWritten) {
    driver.Set("ResponseTimeout", 30);
    std::thread writer;
    bank.React([&](const std::string&) -> std::optional<std::string> {
        const HANDLE file =
            CreateFileA(AC("TrmSettl.001").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, "\x88\x92\x8E\x83\x88\r\n", 7, &written, nullptr);
        writer = std::thread([file] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            DWORD more = 0;
            WriteFile(file, "\x8A\x8E\x8D\x85\x96\r\n", 7, &more, nullptr);
            CloseHandle(file);
        });
        return Record({{1, "A"}});
    });
    // Where the archive cannot take it, the printed report goes all the same, so as not to stop the next close.
    ASSERT_TRUE(CreateDirectoryA(DB("TrmSettl.001").c_str(), nullptr));
    EXPECT_EQ(driver.Report(0), 0) << driver.Description();
    if (writer.joinable()) writer.join();
    EXPECT_THAT(driver.Slip(), ElementsAre("ИТОГИ", "КОНЕЦ"));
    EXPECT_FALSE(FileExists(AC("TrmSettl.001")));
    EXPECT_THAT(driver.Log(), HasSubstr("Не удалось перенести TrmSettl.001"));
    RemoveDirectoryA(DB("TrmSettl.001").c_str());
}

// The flag only tells the client that its answer was read: one that cannot be made leaves the client's verdict, of a
// sale as of the close of the day. Nor is the answer called unreadable; it stays, and stops the next exchange.
TEST_F(GPC, AVerdictStandsWhenItsReadFlagCannotBeMade) {
    driver.Set("ResponseTimeout", 30);
    ASSERT_TRUE(CreateDirectoryA(AC("$int__c$.001").c_str(), nullptr));
    const auto flagged = [&](size_t logged, const char* answer) {
        EXPECT_THAT(driver.Log().substr(logged), HasSubstr("Не удалось создать файл $int__c$.001, ответ в силе"));
        EXPECT_FALSE(FileExists(AC("$int__n$.001")));
        EXPECT_TRUE(FileExists(AC(answer)));
        EXPECT_EQ(driver.Sale(1, kTestTrack), -2002);
        DeleteFileA(AC(answer).c_str());
    };

    size_t logged = driver.Log().size();
    bank.Answer(Answer());
    EXPECT_EQ(driver.Sale(123.45, kTestTrack), 0) << driver.Description();
    EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
    flagged(logged, "$int__o$.001");

    logged = driver.Log().size();
    bank.Answer(Record({{1, "A"}}));
    EXPECT_EQ(driver.Report(0), 0) << driver.Description();
    EXPECT_EQ(driver.GetText("ResponseCode"), "000");
    flagged(logged, "$int__t$.001");
    RemoveDirectoryA(AC("$int__c$.001").c_str());
}

TEST_F(GPC, FormChoosesThePINPadsPort) {
    const auto port = [&] {
        const std::string pad = driver.ProtocolSettings().Value("PINPadProps").value_or("");
        return TStringList(StringReplaceAll(pad, "\2", "\r\n")).Value("PortNumber").value_or("");
    };
    for (const int size : {8, 14}) {
        SCOPED_TRACE(size);
        driver.Set("DialogFontSize", size);
        driver.SetProtocolSettings({{"PINPadProps", "PortNumber=40"}});
        // A port beyond the list shows none, and stays unless another is chosen.
        driver.Operator.Expect("Параметры АС \"Газпромбанк\"").Check("COM порт:", "").Press("OK");
        EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
        EXPECT_EQ(port(), "40");
        driver.Operator.Expect("Параметры АС \"Газпромбанк\"").Choose("COM порт:", "COM 32").Press("OK");
        EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
        EXPECT_EQ(port(), "32");
    }
}
