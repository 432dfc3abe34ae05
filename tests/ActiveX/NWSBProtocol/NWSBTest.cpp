#include <chrono>
#include <thread>

#include "common/KmxFileUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Paths.h"
#include "tests/standins/FolderClient.h"
#include "tests/support/CallsDuringWaits.h"
#include "tests/support/FailureTable.h"

using namespace testing;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// Texts at offsets counted from 0, as the bank counts them.
using Fields = std::map<int, std::string>;

std::string Record(const Fields& fields) {
    std::string record = std::string(237, ' ') + "?\r\n";
    record.replace(187, 8, std::string(8, '\0'));
    for (const auto& [offset, text] : fields) record.replace(offset, text.size(), text);
    int check = 0;
    for (int i = 0; i < 237; ++i) check ^= (i % 7) | static_cast<unsigned char>(record[i]);
    record[237] = static_cast<char>(0x30 + (check & 0x0F));
    return record;
}

std::string Request(Fields fields) {
    fields.insert({{123, "001"}, {126, "p"}, {127, "T0000001"}, {155, "1"}, {170, "810"}});
    return Record(fields);
}

const std::string kSaleRequest = Request({{5, "R"}, {29, "B" + kTestTrack + "F"}, {69, "12345"}, {93, "0"}});

std::string Answer(const std::string& code = "000", Fields fields = {}) {
    fields.insert({{6, kTestCard},
                   {29, "B" + kTestTrack + "F"},
                   {81, "050324140509"},
                   {94, "17"},
                   {96, "A1B2C3"},
                   {121, "VI"},
                   {139, "M123"},
                   {154, code.substr(0, 1)},
                   {158, "REF000000042"},
                   {173, "210"},
                   {176, "5411"},
                   {195, code.substr(1)},
                   {197, "ROGA I KOPYTA"}});
    return Record(fields);
}

// The bank's key enciphers by XOR with its first login key.
const std::string kKey1 = "0123456789ABCDEF", kKey2 = "FEDCBA9876543210";
std::string Cipher(std::string record) {
    const unsigned char key[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>(record[i] ^ key[i % 8]);
    return record;
}

class Bank : public OutsideSystem, public FolderClient {
public:
    explicit Bank(Driver& driver) : FolderClient(driver.PathAC(), "$int__i$.001", "$int__o$.001"), driver_(driver) {
        driver.Set({{"EnablePINIdentif", false}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
        driver.SetProtocolSettings({{"TerminalID", "T0000001"}});
        // As the program does with a plain record: the amount, the transaction type and the terminal number.
        Echo([](const std::string& request, std::string answer) {
            if (answer.size() != request.size() || request[126] != 'p') return answer;
            for (const auto& [position, width] : {std::pair{70, 12}, {94, 1}, {124, 3}}) {
                answer.replace(position - 1, width, request, position - 1, width);
            }
            return answer;
        });
    }

    void Arrange(Behaviour behaviour) override {
        const bool answers = behaviour == Behaviour::Approves || behaviour == Behaviour::Refuses;
        driver_.Set("ResponseTimeout", answers ? 30 : 2);
        switch (behaviour) {
            case Behaviour::Approves: return Answer(::Answer());
            case Behaviour::Refuses: return Answer(::Answer("605"));
            case Behaviour::IsAbsent: return;
            case Behaviour::StaysSilent: return StaySilent();
            case Behaviour::CutsAnswerShort: return Answer(::Answer().substr(0, 239));
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: return Answer(std::string(300, '\xFE'));
        }
    }

    int Pay() override { return driver_.Sale(123.45, kTestTrack); }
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
            {"AuthCode", "A1B2C3"},
            {"ReferenceNumber", "REF000000042"},
            {"TransDate", "05.03.2024"},
            {"TransTime", "14:05:09"},
            {"TransID", "17"},
            {"CardType", "VI"},
            {"TerminalID", "T0000001"},
            {"MerchNumber", "M123"},
            {"ResponseCode", "000"},
            {"MessageType", "210"},
            {"MerchCategoryCode", "5411"},
            {"MerchEngName", "ROGA I KOPYTA"},
            {"AuthState", "0"},
        };
        for (const auto& [name, value] : fields) EXPECT_EQ(driver_.GetText(name), value) << name;
        EXPECT_EQ(driver_.GetText("TextStr"),
                  "      МАГАЗИН       \r\n"
                  "   ROGA I KOPYTA    \r\n"
                  "ID T0000001     5411\r\n"
                  "\r\n"
                  "05/03/24 14:05:09   \r\n"
                  "              №00001\r\n"
                  "CARD                \r\n"
                  "    ************5678\r\n"
                  "\r\n"
                  "PURCHASE/ПОКУПКА\r\n"
                  "      123.45 РУБ/RUR\r\n"
                  "DEBIT\r\n"
                  "SIGNATURE/ПОДПИСЬ\r\n"
                  "\r\n"
                  "  __________________\r\n"
                  "\r\n"
                  "AUTH: A1B2C3 УСПЕШНО\r\n"
                  "REF: REF000000042   \r\n"
                  "             000 210\r\n"
                  "      Спасибо       \r\n");
        EXPECT_THAT(FindFiles(driver_.PathAC() + "*"), IsEmpty());
        // The check character stays that of the record as it came.
        std::string archived = ::Answer();
        archived.replace(6, 12, std::string(12, '*')).replace(29, 39, std::string(39, '*'));
        archived.replace(187, 8, std::string(8, '*'));
        archived.replace(69, 12, "12345       ").replace(93, 1, "0").replace(123, 3, "001");
        EXPECT_EQ(FileContent(driver_.PathDB() + "$int__o$.001"), archived);
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Операция запрещена банком-эмитентом (605)");
        EXPECT_THAT(driver_.GetText("TextStr"),
                    EndsWith("DECLINED/ОТКАЗАНО\r\n\r\nR.CODE/КОД ОТВЕТА   \r\n                 005\r\n"
                             "REF: REF000000042   \r\n                 210\r\n"));
    }

private:
    Driver& driver_;
};

const ProtocolData kNWSB{
    .Protocol = 2,
    .Connect = [](Driver& driver) { return std::make_unique<Bank>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10045},
              {.Does = Behaviour::IsAbsent, .Code = -2003, .MoneyRequests = 0, .Seconds = 2},
              // The first time-out asks the program to stop, the second gives up.
              {.Does = Behaviour::StaysSilent, .Code = -2004, .Seconds = 4},
              {.Does = Behaviour::CutsAnswerShort, .Code = -2004, .Seconds = 4},
              // Its garbage names another operation, and tells nothing of this one: the program is asked to stop, and
              // gets one more time-out.
              {.Does = Behaviour::AnswersGarbage, .Code = -2004, .Seconds = 6}},
    .ChangedSettings = {{"UseHardKeyCrypt", "1"},
                        {"TerminalID", "T9"},
                        {"MerchEngName", "SHOP\4LONDON"},
                        {"MerchCategoryCode", "5999"},
                        {"SlipFooterCancel", "ОТМЕНА\5ПРИНЯТА"},
                        {"HardLockModule", "4660"},
                        {"HardLockKey1", kKey1},
                        {"HardLockKey2", kKey2},
                        {"PINPadProps",
                         "PortNumber=2\2PortSpeed=1200\2MasterKey=3\2WorkKey=0A\2IdleMessage=i\2WelcomeMessage1=a\2"
                         "WelcomeMessage2=b\2WelcomeMessage3=c\2BINS=4*|1||\0035*|2||\3\2"}},
    .FormCaption = "Параметры АС \"Банковские Информационные Технологии\"",
    .MoreSecrets = {kKey1, kKey2},
    // A refund for which the host read no card goes out with none, and the bank refuses it.
    .WithoutCard = {{.Type = 1, .Code = -10045, .Answer = Behaviour::Refuses}},
};

class NWSB : public Test {
protected:
    std::string AC(const char* name) const { return driver.PathAC() + name; }

    Driver driver{2};
    Bank bank{driver};
};

}  // namespace

JOIN_FAILURE_TABLE(NWSB, kNWSB);
JOIN_CALLS_DURING_WAITS(NWSB, kNWSB);

TEST_F(NWSB, RefundsAndCancellations) {
    const struct {
        int Operation;
        const char *TransType, *Title;
    } cases[] = {{1, "4", "CANCELATION/ОТМЕНА"}, {2, "4", "CANCELATION/ОТМЕНА"}, {3, "0", "PURCHASE/ПОКУПКА"}};
    driver.Set("SlipFooter", "");
    driver.SetProtocolSettings({{"TerminalID", "T0000001"}, {"SlipFooterCancel", "ВОЗВРАТ\5ПРИНЯТ"}});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Operation);
        bank.Answer(Answer());
        ASSERT_EQ(
            driver.Authorize(row.Operation, 10, {{"DataTrack2", kTestTrack}, {"ReferenceNumber", "123456789012"}}), 0);
        const bool named = row.TransType == "4"s;
        Fields sent{{5, "R"}, {29, "B" + kTestTrack + "F"}, {69, "1000"}, {93, row.TransType}, {158, "123456789012"}};
        EXPECT_EQ(bank.Requests().back(), Request(sent));
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), named);
        EXPECT_THAT(driver.Slip(), Contains(row.Title));
        EXPECT_THAT(driver.Slip(), Contains(named ? "REVERSED TO ACC." : "DEBIT"));
        EXPECT_THAT(driver.Slip().back(), named ? "       ПРИНЯТ       " : "             000 210");
    }
    EXPECT_EQ(driver.TrySet("ReferenceNumber", "1234567890123"), -1012);
    EXPECT_EQ(driver.TrySet("RepReferenceNumber", "1234567890123"), -1012);
}

TEST_F(NWSB, TheHardwareKeyEnciphersBothRecords) {
    ASSERT_TRUE(CopyFileA((GetModulePath() + "hlvdd_full.dll").c_str(), AC("hlvdd.dll").c_str(), FALSE));
    driver.SetProtocolSettings({{"TerminalID", "T0000001"},
                                {"UseHardKeyCrypt", "1"},
                                {"HardLockModule", "4660"},
                                {"HardLockKey1", kKey1},
                                {"HardLockKey2", kKey2}});
    bank.Answer(Cipher(Answer()));
    ASSERT_EQ(bank.Pay(), 0) << driver.Description();
    EXPECT_THAT(bank.Requests(), ElementsAre(Cipher(kSaleRequest)));
    EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
    EXPECT_EQ(FileContent(driver.PathDB() + "$int__o$.001"), Cipher(Answer())) << "kept as it came";
    const std::string session = "LOGIN 4660 3 " + kKey1 + " " + kKey2 + "\nCODE 30\nLOGOUT\n";
    EXPECT_EQ(FileContent(AC("hlvdd.calls")), session + session);
    ExpectNoSecrets(driver, {kKey1, kKey2});

    // Each failure stops the sale before the request.
    const struct {
        const char *Key1, *Library, *Calls, *Extra;
    } cases[] = {
        {"0123456789ABCDE0", "hlvdd_full.dll", "LOGIN 4660 3 0123456789ABCDE0 FEDCBA9876543210\n",
         "(ошибка открытия ключа HardLock!"},
        {"0123456789ABCDEG", "hlvdd_full.dll", "", "(ошибка открытия ключа HardLock!"},
        {kKey1.c_str(), "fail", "LOGIN 4660 3 0123456789ABCDEF FEDCBA9876543210\nCODE 30\nLOGOUT\n",
         "(ошибка шифрования ключом HardLock!"},
        {kKey1.c_str(), "hlvdd_nocode.dll", "", "(не удалось загрузить драйвер работы с ключом HardLock:"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Extra);
        DeleteFileA(AC("hlvdd.calls").c_str());
        driver.SetProtocolSettings({{"TerminalID", "T0000001"},
                                    {"UseHardKeyCrypt", "1"},
                                    {"HardLockModule", "4660"},
                                    {"HardLockKey1", row.Key1},
                                    {"HardLockKey2", kKey2}});
        const bool failing = row.Library == "fail"s;
        if (failing) CreateEmptyFile(AC("hlvdd.fail"));
        if (row.Library == "hlvdd_nocode.dll"s) {
            // The one that lacks an export is loaded anew, once the driver has let go of the old one.
            driver.Set("Protocol", 0);
            driver.Set("Protocol", 2);
            driver.SetProtocolSettings({{"TerminalID", "T0000001"},
                                        {"UseHardKeyCrypt", "1"},
                                        {"HardLockModule", "4660"},
                                        {"HardLockKey1", kKey1},
                                        {"HardLockKey2", kKey2}});
            ASSERT_TRUE(CopyFileA((GetModulePath() + row.Library).c_str(), AC("hlvdd.dll").c_str(), FALSE));
        }
        EXPECT_EQ(bank.Pay(), -2001);
        EXPECT_THAT(driver.Description(), HasSubstr(row.Extra));
        EXPECT_EQ(FileExists(AC("hlvdd.calls")) ? FileContent(AC("hlvdd.calls")) : "", row.Calls);
        EXPECT_THAT(FindFiles(AC("$int__i$.001")), IsEmpty());
        if (failing) DeleteFileA(AC("hlvdd.fail").c_str());
    }

    // Without an export the library was let go of, so the whole one takes its place.
    ASSERT_TRUE(CopyFileA((GetModulePath() + "hlvdd_full.dll").c_str(), AC("hlvdd.dll").c_str(), FALSE));
    bank.Answer(Cipher(Answer()));
    EXPECT_EQ(bank.Pay(), 0) << driver.Description();
    // An enciphered answer cannot be told from another's: the first sale's copy is kept under its time.
    EXPECT_THAT(FindFiles(driver.PathDB() + "$int__o$.001*"),
                UnorderedElementsAre("$int__o$.001", StartsWith("$int__o$.001.")));
}

TEST_F(NWSB, TheProgramsWaitFileStartsTheTimeOutAgain) {
    driver.Set("ResponseTimeout", 3);
    bank.React([&](const std::string&) -> std::optional<std::string> {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(1000ms);
            CreateEmptyFile(AC("$wait$.001"));
        }
        std::this_thread::sleep_for(500ms);
        if (FileExists(AC("$stop$.001"))) return std::nullopt;
        return Answer();
    });
    EXPECT_EQ(bank.Pay(), 0) << driver.Description();
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());
}

TEST_F(NWSB, AStopFileAtTheFirstTimeOutAndGivingUpAtTheSecond) {
    driver.Set("ResponseTimeout", 2);
    bank.StaySilent();
    EXPECT_EQ(bank.Pay(), -2004);
    EXPECT_THAT(driver.Operator.ProgressMessages(), Contains("Производится прерывание авторизации. Подождите..."));
    EXPECT_TRUE(FileExists(AC("$stop$.001")));
    bank.RemoveLeftovers();
    bank.Answer(Answer());
    driver.Set("ResponseTimeout", 30);
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_FALSE(FileExists(AC("$stop$.001"))) << "The next operation takes it away";
}

TEST_F(NWSB, AStopFileThatCannotBeMadeStillEndsAsARequestTakenAndUnanswered) {
    driver.Set("ResponseTimeout", 2);
    ForceDirectories(AC("$stop$.001"));
    bank.StaySilent();
    EXPECT_EQ(bank.Pay(), -2004);
    EXPECT_THAT(bank.Requests(), SizeIs(1));
}

TEST_F(NWSB, InterruptingBeforeAndAfterTheProgramTookTheRequest) {
    driver.Set("ResponseTimeout", 30);
    driver.Operator.ExpectProgress("Производится авторизация").Press("Прервать");
    EXPECT_EQ(bank.Pay(), -5);
    EXPECT_THAT(bank.Requests(), IsEmpty());
    EXPECT_EQ(FileContent(driver.PathDB() + "$int__i$.001").substr(29, 39), std::string(39, '*'));
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());

    // Once it has the request the program is asked to stop, and its answer decides.
    bank.React([&](const std::string&) -> std::optional<std::string> {
        while (!FileExists(AC("$stop$.001"))) std::this_thread::sleep_for(50ms);
        return Answer();
    });
    driver.Operator.ExpectProgress("Производится авторизация")
        .WaitUntil([&] { return !FileExists(AC("$int__i$.001")); })
        .Press("Прервать");
    EXPECT_EQ(bank.Pay(), 0) << driver.Description();
    EXPECT_THAT(bank.Requests(), SizeIs(1));
}

TEST_F(NWSB, AnIdentityCheckIsAskedForAndApproves) {
    bank.Answer(Answer("008"));
    driver.Operator.Expect("Подтвердите личность клиента. Реквизиты документа укажите в чеке.").Press("OK");
    EXPECT_EQ(bank.Pay(), 0);
    EXPECT_THAT(driver.Slip(), Contains("             008 210"));
}

TEST_F(NWSB, JournalAndTotals) {
    const auto record = [](int transType, double sum, const char* code) {
        return Driver::Properties{{"RepTransType", transType},    {"RepSum", sum},
                                  {"RepResponseCode", code},      {"RepTerminalID", "T1"},
                                  {"RepTransDate", "05.03.2024"}, {"RepTransTime", "9:05:01"},
                                  {"RepSlipNumber", 12},          {"RepCardNumber", "****5678"},
                                  {"RepAuthCode", "A1"},          {"RepReferenceNumber", "R42"}};
    };
    EXPECT_EQ(driver.Report(1, {record(0, 100.1, "000"), record(4, 7.5, "605")}), 0);
    EXPECT_EQ(driver.GetText("TextStr"),
              " Журнал карт. опер. \r\n"
              "    Терминал: T1    \r\n"
              "--------------------\r\n"
              "05/03/2024 09:05:01 \r\n"
              "              №00012\r\n"
              "ОПЛАТА   100.10 РУБ.\r\n"
              "            ****5678\r\n"
              "Код ответа:      000\r\n"
              "Код авт.:         A1\r\n"
              "Ссыл. номер:     R42\r\n"
              "--------------------\r\n");

    EXPECT_EQ(driver.Report(2, {record(0, 100.1, "000"), record(0, 0.2, "008"), record(4, 30, "000"),
                                record(0, 5, "604"), record(0, 6, "605")}),
              0);
    EXPECT_EQ(driver.GetText("TextStr"),
              " Итоги карт. опер.  \r\n"
              "    Терминал: T1    \r\n"
              "--------------------\r\n"
              "ЧИСЛО ПОКУПОК:   002\r\n"
              "         100.30 РУБ.\r\n"
              "ЧИСЛО ОТМЕН:     001\r\n"
              "          30.00 РУБ.\r\n"
              "ИТОГО ОПЕРАЦИЙ:  003\r\n"
              "\r\n"
              "СУММА:    70.30 РУБ.\r\n"
              "ЧИСЛО КАРТ К ИЗ.: 01\r\n");
}
