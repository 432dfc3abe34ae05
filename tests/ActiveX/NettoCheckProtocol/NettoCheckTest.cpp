#include <windows.h>

#include "common/KmxFileUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Paths.h"
#include "tests/support/FailureTable.h"
#include "tests/support/HeldFile.h"
#include "tests/support/ServicePayments.h"

using namespace testing;

namespace {

constexpr int kProtocol = 21;
// The operator's code, then the rest of the receipt's number.
const std::string kBarcode =
    "77"
    "0012"
    "004711"
    "99";
const std::string kNumber = "12004711";

// The local moment that lies `seconds` from now, as the kiosk writes it.
std::string MomentFromNow(int seconds) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME file;
    SystemTimeToFileTime(&now, &file);
    ULARGE_INTEGER ticks{.LowPart = file.dwLowDateTime, .HighPart = file.dwHighDateTime};
    ticks.QuadPart += static_cast<LONGLONG>(seconds) * 10'000'000;
    file = {ticks.LowPart, ticks.HighPart};
    SYSTEMTIME then;
    FileTimeToSystemTime(&file, &then);
    return Format("%.4d%.2d%.2d%.2d%.2d%.2d", then.wYear, then.wMonth, then.wDay, then.wHour, then.wMinute,
                  then.wSecond);
}

using Keys = std::vector<std::pair<std::string, std::string>>;

// A receipt as the kiosk leaves it; a key given an empty name is left out.
std::string Receipt(const std::string& number, const Keys& changes = {}) {
    Keys keys{{"Operator", "ООО Связь"},  {"Account", kTestAccount}, {"SummaPay", "10350"},
              {"SummaOperator", "10100"}, {"SummaComm", "250"},      {"DateExpire", MomentFromNow(3600)}};
    for (const auto& [name, value] : changes) {
        const auto key = std::ranges::find(keys, name, &std::pair<std::string, std::string>::first);
        if (key == keys.end()) {
            keys.emplace_back(name, value);
        } else {
            key->second = value;
        }
    }
    std::string text = "[" + number + "]\r\n";
    for (const auto& [name, value] : keys) {
        if (value != "-") text += name + '=' + value + "\r\n";
    }
    return text;
}

// The kiosk: it leaves one receipt for each payment, under a number of its own.
class Kiosk : public OutsideSystem {
public:
    explicit Kiosk(Driver& driver) : driver_(driver) {
        driver.SetProtocolSettings(OneOperator("Code=0012;Name=Связь;"));
        driver.Set({{"CharLineLength", 32}, {"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    }

    void Leave(const std::string& number, const std::string& text) const {
        WriteStrToFile(driver_.PathAC() + number + ".N4", text);
    }
    std::string File(const std::string& number, const char* extension) const {
        return driver_.PathAC() + number + extension;
    }

    void Arrange(Behaviour behaviour) override {
        barcode_ = Format("77%.10d", 12000000 + ++receipts_);
        number_ = barcode_.substr(2);
        number_.erase(0, number_.find_first_not_of('0'));
        confirm_ = behaviour == Behaviour::Approves;
        switch (behaviour) {
            case Behaviour::Approves: return Leave(number_, Receipt(number_));
            case Behaviour::Refuses: return Leave(number_, Receipt(number_, {{"DateExpire", MomentFromNow(-60)}}));
            case Behaviour::IsAbsent: return;
            case Behaviour::CutsAnswerShort: return Leave(number_, Receipt(number_).substr(0, 60));
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage: return Leave(number_, std::string(300, '\xFE'));
            case Behaviour::StaysSilent: return;
        }
    }

    int Pay() override {
        driver_.Set("OperationType", kServicePayment);
        if (const int code = driver_.Call("PrepareOnLineAuthorization")) return code;
        driver_.Set("Barcode", barcode_);
        if (const int code = driver_.Call("OnLineAuthorization")) return code;
        first_ = {driver_.GetText("ServiceOperator"), driver_.GetText("Account"),     driver_.GetText("Sum"),
                  driver_.GetText("Commission"),      driver_.GetText("SumWareCode"), driver_.GetText("AuthState")};
        if (confirm_) driver_.Operator.Expect("Данные верны?").ReadText(question_).Press("Да");
        return driver_.Call("OnLineAuthorization");
    }

    int MoneyRequests() const override { return static_cast<int>(FindFiles(driver_.PathAC() + "*.N4P").size()); }
    // The receipts that the driver marked as paid.
    std::string Received() const override { return Joined(FindFiles(driver_.PathAC() + "*.N4P")); }

    void CheckApproved() override {
        EXPECT_THAT(first_, ElementsAre("ООО Связь", kTestAccount, "101", "2,5", "S1", "2"));
        // The amounts are in the locale's currency format.
        EXPECT_THAT(question_, AllOf(HasSubstr("\nПолучатель платежа: ООО Связь\r\n"
                                               "Лицевой счет абонента (номер телефона): 9161234567\r\n"
                                               "Сумма платежа: 103,50"),
                                     HasSubstr("\r\nСумма для зачисления: 101,00"),
                                     HasSubstr("\r\nСумма комиссии: 2,50"), HasSubstr("\r\n\r\nДанные верны?\n")));
        const std::string at = FileContent(File(number_, ".N4P")).substr(30, 14);
        EXPECT_EQ(FileContent(File(number_, ".N4P")),
                  "[12000001]\r\nSumma=10100\r\nDate=" + at + "\r\nSummaOperator=10100\r\n");
        EXPECT_THAT(at, AllOf(Ge(Start), Le(MomentFromNow(0))));
        EXPECT_THAT(FindFiles(driver_.PathAC() + "*"), ElementsAre("12000001.N4P"));
        EXPECT_EQ(
            driver_.GetText("TextStr"),
            Format("            МАГАЗИН             \r\n"
                   "Дата, время%s\r\n"
                   "ID платежа          770012000001\r\n"
                   "\r\n"
                   "Оплата услуг оператора ООО Связь\r\n"
                   "Лицевой счёт          9161234567\r\n"
                   "\r\n"
                   "Оплачено              103.50 руб\r\n"
                   "Комиссия                2.50 руб\r\n"
                   "Зачислено             101.00 руб\r\n"
                   "\r\n"
                   "ПОДПИСЬ\r\n"
                   "              __________________\r\n"
                   "            Спасибо             \r\n",
                   std::string(20 - driver_.GetText("TransDate").size() - driver_.GetText("TransTime").size(), ' ') +
                       driver_.GetText("TransDate") + ' ' + driver_.GetText("TransTime")));
        ExpectProperties(driver_, {{"AuthState", "0"}, {"NeedSumm", "0"}, {"NeedBarcode", "0"}});
        EXPECT_EQ(driver_.Call("OnLineAuthorization"), -2005);
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(),
                  "Эта квитанции больше не может быть оплачена. Вам необходимо сформировать новый платеж в киоcке "
                  "НеттоЧек");
        ExpectProperties(driver_, {{"TextStr", ""}, {"AuthState", "0"}});
        EXPECT_THAT(FindFiles(driver_.PathAC() + "*"), IsEmpty()) << "the receipt was read";
    }

    const std::string Start = MomentFromNow(0);

private:
    Driver& driver_;
    int receipts_ = 0;
    std::string barcode_, number_;
    bool confirm_ = false;
    std::vector<std::string> first_;
    std::string question_;
};

const ProtocolData kNettoCheck{
    .Protocol = kProtocol,
    .Connect = [](Driver& driver) { return std::make_unique<Kiosk>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {.Does = Behaviour::Refuses, .Code = -10005, .MoneyRequests = 0},
              {.Does = Behaviour::IsAbsent, .Code = -10005, .MoneyRequests = 0},
              {.Does = Behaviour::CutsAnswerShort, .Code = -10007, .MoneyRequests = 0},
              {.Does = Behaviour::AnswersGarbage, .Code = -10007, .MoneyRequests = 0}},
    .ChangedSettings = OneOperator(),
    // Without a barcode there is no operator, and no receipt is read or marked.
    .WithoutCard = {{.Type = kServicePayment, .Code = -10005}},
    // The number of the first payment's receipt.
    .PaidWith = {"12000001"},
};

JOIN_FAILURE_TABLE(NettoCheck, kNettoCheck);

class NettoCheck : public Test {
protected:
    int Prepare(const std::string& barcode = kBarcode) {
        if (const int code = PreparePayment(driver)) return code;
        return driver.TrySet("Barcode", barcode);
    }

    Driver driver{kProtocol};
    Kiosk kiosk{driver};
};

TEST_F(NettoCheck, PreparationWaitsForTheBarcode) {
    EXPECT_EQ(driver.TrySet("OperationType", 0), -1020);
    driver.Set("Barcode", kBarcode);
    ASSERT_EQ(PreparePayment(driver), 0);
    ExpectProperties(driver, {{"ServiceOperator", ""},
                              {"SumWareCode", ""},
                              {"NeedBarcode", "-1"},
                              {"NeedSumm", "0"},
                              {"NeedAccount", "0"},
                              {"AuthorizationType", "1"},
                              {"TransType", "13"},
                              {"AuthState", "1"}});
    kiosk.Leave(kNumber, Receipt(kNumber));
    driver.Operator.Expect("Некорректный код оператора").Press("ОК");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -10005) << "the barcode came before the preparation";
    EXPECT_EQ(driver.Description(), "Некорректный код оператора");

    driver.Set("Barcode", kBarcode);
    ExpectProperties(driver, {{"ServiceOperator", "Связь"}, {"SumWareCode", "S1"}, {"CommissionWareCode", "C1"}});
    driver.Set("Barcode", "770013004711");
    ExpectProperties(driver, {{"ServiceOperator", ""}, {"SumWareCode", ""}, {"CommissionWareCode", ""}});

    driver.Set("PathDB", driver.PathDB() + "missing");
    EXPECT_EQ(PreparePayment(driver), -1001);
    EXPECT_EQ(driver.Call("BeginReport"), 0);
    EXPECT_EQ(PreparePayment(driver), -10);
}

TEST_F(NettoCheck, ReceiptsThatCannotBePaid) {
    const std::string missing =
        "Эта квитанции не может быть оплачена. Возможно, вы уже оплатили ее. Вам необходимо сформировать новый "
        "платеж в киоcке НеттоЧек";
    const std::string paid = "Эта квитанция уже оплачена";
    const std::string badData =
        "Ошибка данных. Эта квитанция не может быть оплачена. Вам необходимо сформировать новый платеж в киоcке "
        "НеттоЧек";
    const struct {
        std::string Name;
        std::string Barcode;
        std::optional<std::string> Receipt;
        bool PaidAlready;
        int Code;
        std::string Description;
        bool ReceiptStays;
    } cases[] = {
        {"missing", kBarcode, {}, false, -10005, missing, false},
        {"paid, with its receipt", kBarcode, Receipt(kNumber), true, -10005, paid, true},
        {"paid, without", kBarcode, {}, true, -10005, paid, false},
        {"another section", kBarcode, Receipt("4711"), false, -10007, badData, false},
        {"no commission", kBarcode, Receipt(kNumber, {{"SummaComm", "-"}}), false, -10007, badData, false},
        {"no account", kBarcode, Receipt(kNumber, {{"Account", "-"}}), false, -10007, badData, false},
        {"no expiry", kBarcode, Receipt(kNumber, {{"DateExpire", "-"}}), false, -2000, "", false},
        {"a day that is not", kBarcode, Receipt(kNumber, {{"DateExpire", "20260231120000"}}), false, -2000, "", false},
        {"a sum that is not", kBarcode, Receipt(kNumber, {{"SummaPay", "сто"}}), false, -2000, "", true},
        {"short barcode", kBarcode.substr(0, 9), Receipt(kNumber), false, -1034, "", true},
        {"a sign in the number", "770012-04711", Receipt(kNumber), false, -2000, "", true},
        {"a blank in the number", "770012 04711", Receipt(kNumber), false, -2000, "", true},
        {"unknown operator", "77001300471199", Receipt(kNumber), false, -10005, "Некорректный код оператора", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Receipt) kiosk.Leave(kNumber, *c.Receipt);
        if (c.PaidAlready) WriteStrToFile(kiosk.File(kNumber, ".N4P"), "[12004711]\r\n");
        ASSERT_EQ(Prepare(c.Barcode), 0);
        if (c.Code <= -10000) driver.Operator.Expect("").Press("ОК");
        EXPECT_EQ(driver.Call("OnLineAuthorization"), c.Code);
        if (c.Code == -2000) {
            EXPECT_THAT(driver.Description(), StartsWith("Файловая ошибка "));
        } else if (!c.Description.empty()) {
            EXPECT_EQ(driver.Description(), c.Description);
        }
        ExpectProperties(driver, {{"AuthState", "0"}, {"TextStr", ""}});
        EXPECT_EQ(PathExists(kiosk.File(kNumber, ".N4")), c.ReceiptStays);
        EXPECT_FALSE(PathExists(kiosk.File(kNumber, ".tmp")));
        DeleteFileA(kiosk.File(kNumber, ".N4").c_str());
        DeleteFileA(kiosk.File(kNumber, ".N4P").c_str());
    }
}

TEST_F(NettoCheck, AReceiptHeldOpenByAnotherIsReadOnceItLetsGoAndStaysWhenItNeverDoes) {
    kiosk.Leave(kNumber, Receipt(kNumber));
    ASSERT_EQ(Prepare(), 0);
    {
        const HeldFile scanner(kiosk.File(kNumber, ".N4"), 0, INFINITE);
        EXPECT_EQ(driver.Call("OnLineAuthorization"), -2000);
        EXPECT_THAT(driver.Description(), StartsWith("Файловая ошибка "));
    }
    EXPECT_TRUE(PathExists(kiosk.File(kNumber, ".N4")));

    ASSERT_EQ(Prepare(), 0);
    const HeldFile scanner(kiosk.File(kNumber, ".N4"), 0, 1000);
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_EQ(driver.GetText("Account"), kTestAccount);
}

TEST_F(NettoCheck, TheNumberLosesItsLeadingZerosAndTheDeadlineCountsToTheSecond) {
    driver.SetProtocolSettings(OneOperator("Code=0000;"));
    kiosk.Leave("4711", Receipt("4711", {{"DateExpire", MomentFromNow(60)}}));
    WriteStrToFile(kiosk.File("4711", ".tmp"), "left over");
    ASSERT_EQ(Prepare("NC0000004711 and more"), 0);
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_FALSE(PathExists(kiosk.File("4711", ".tmp")));
    driver.Operator.Expect("Данные верны?").Press("Да");
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_THAT(FileContent(kiosk.File("4711", ".N4P")), StartsWith("[4711]\r\nSumma=10100\r\n"));

    // Now is already later than the second in which it expires.
    kiosk.Leave("4712", Receipt("4712", {{"DateExpire", MomentFromNow(0)}}));
    Sleep(5);
    ASSERT_EQ(Prepare("NC0000004712"), 0);
    driver.Operator.Expect("").Press("ОК");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -10005);
}

TEST_F(NettoCheck, ThePaymentKeepsWhatTheFirstCallFound) {
    kiosk.Leave(kNumber,
                Receipt(kNumber, {{"SummaPay", "12345,00"}, {"SummaOperator", "12000"}, {"SummaComm", "345.4"}}));
    ASSERT_EQ(Prepare(), 0);
    // The provider found for the barcode outlives the list it was found in.
    driver.SetProtocolSettings({{"OperatorsCount", "0"}});
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0);
    driver.Set({{"Sum", 1}, {"Commission", 0}});
    std::string question;
    driver.Operator.Expect("Данные верны?").ReadText(question).Press("Да");
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0);
    EXPECT_THAT(question, HasSubstr("Сумма для зачисления: 120"));
    EXPECT_THAT(FileContent(kiosk.File(kNumber, ".N4P")),
                AllOf(HasSubstr("Summa=12000\r\n"), HasSubstr("SummaOperator=12000\r\n")));
    EXPECT_THAT(driver.Slip(), IsSupersetOf({"Оплачено              123.45 руб", "Комиссия                3.45 руб"}));
    ExpectProperties(driver, {{"Sum", "120"}, {"Commission", "3,454"}});
}

TEST_F(NettoCheck, ACashiersNoLeavesTheReceiptUnpaidAndGone) {
    kiosk.Leave(kNumber, Receipt(kNumber));
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0);
    driver.Operator.Expect("Данные верны?").Press("Нет");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -5);
    ExpectProperties(driver, {{"AuthState", "0"}, {"TextStr", ""}});
    EXPECT_THAT(FindFiles(driver.PathAC() + "*"), IsEmpty());

    ASSERT_EQ(Prepare(), 0);
    driver.Operator.Expect("").Press("ОК");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -10005);
}

TEST_F(NettoCheck, AMarkThatAppearsMeanwhileIsNotReplaced) {
    kiosk.Leave(kNumber, Receipt(kNumber));
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(driver.Call("OnLineAuthorization"), 0);
    WriteStrToFile(kiosk.File(kNumber, ".N4P"), "[12004711]\r\nSumma=1\r\n");
    driver.Operator.Expect("Данные верны?").Press("Да");
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2000);
    EXPECT_EQ(FileContent(kiosk.File(kNumber, ".N4P")), "[12004711]\r\nSumma=1\r\n");
}

}  // namespace
