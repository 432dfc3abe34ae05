#include "ActiveX/SmartConnectorProtocol/untSmartConnectorBalance.h"
#include "common/rtl/DateTime.h"
#include "tests/standins/SmartConnector.h"
#include "tests/support/FailureTable.h"

using namespace testing;

namespace {

constexpr int kSmartSale = 29;
constexpr char kLine[] = "PortNumber=3\2PortSpeed=12\2PortStopBits=2\2PortDataBits=3\2PortParity=1\2";

using Request = std::map<std::string, std::string>;

Request Sent(const char* operation, const char* amount = nullptr) {
    Request request{
        {"CardEntryMode", "1"}, {"OperationCode", operation}, {"TerminalTrxID", "1"}, {"TerminalID", "T0000042"}};
    if (amount) {
        request["Amount"] = amount;
        request["CurrencyCode"] = "643";
    }
    return request;
}

Request Referring(Request request, const char* reference, const char* code = nullptr) {
    request["ReferenceNumber"] = reference;
    if (code) request["AuthorizationCode"] = code;
    return request;
}

class Centre : public OutsideSystem, public SmartConnector {
public:
    explicit Centre(Driver& driver) : driver_(driver) {
        driver.Set({{"SlipHeader", "МАГАЗИН"},
                    {"SlipFooter", "Спасибо"},
                    {"CharLineLength", 32},
                    {"Currency", "643"},
                    {"ResponseTimeout", 30}});
        driver.SetProtocolSettings({{"TerminalID", "T0000042"}, {"PINPadProps", kLine}});
    }

    void Arrange(Behaviour behaviour) override {
        Install();
        switch (behaviour) {
            case Behaviour::Approves: Answer = Approval(); break;
            case Behaviour::Refuses:
                Answer = {{"Status", 16}, {"TextResponse", "НЕДОСТАТОЧНО СРЕДСТВ"}, {"ReceiptData", ""}};
                break;
            case Behaviour::IsAbsent: Remove(); break;
            case Behaviour::CutsAnswerShort: Answer = {{"Status", 1}}; break;
            case Behaviour::AnswersLate:  // Not among this kind's rows.
            case Behaviour::AnswersGarbage:
                Answer = {{"Status", 255}, {"TextResponse", std::string(40, '\xFE')}, {"ReceiptData", "\xFF^~^^\xFF~"}};
                break;
            default: break;
        }
    }

    int Pay() override { return driver_.Authorize(0, 123.45); }
    int MoneyRequests() const override { return SmartConnector::MoneyRequests(); }

    void CheckApproved() override {
        EXPECT_THAT(Requests, ElementsAre(Sent("1", "12345")));
        EXPECT_THAT(Calls, ElementsAre("new", "1()", "3('127.0.0.1', 9100, 0)", "9(3, 115200, 7, 1, 2, 2)",
                                       "5(Request, Response, 30)", "2()"));
        EXPECT_THAT(Packets.Calls(), ElementsAre("new Request", "new Response", "Request.Amount = '12345'",
                                                 "Request.CurrencyCode = '643'", "Request.CardEntryMode = 1",
                                                 "Request.OperationCode = 1", "Request.TerminalTrxID = 1",
                                                 "Request.TerminalID = 'T0000042'"));
        for (const auto& [name, value] : Driver::Settings{{"CardNumber", "************5678"},
                                                          {"TransDate", "31.01.2024"},
                                                          {"TransTime", "23:59:58"},
                                                          {"ReferenceNumber", "402800000123,A1B2C3"},
                                                          {"AuthCode", "A1B2C3"},
                                                          {"ResponseCode", "1"},
                                                          {"TransType", "1"},
                                                          {"TerminalID", "10000001"},
                                                          {"MerchNumber", "M0001"},
                                                          {"MsgNumber", "77"},
                                                          {"AuthorizationType", "4"},
                                                          {"AuthState", "0"}}) {
            EXPECT_EQ(driver_.GetText(name), value) << name;
        }
        EXPECT_THAT(driver_.Slip(),
                    ElementsAre("            МАГАЗИН             ", "       ID терм.: 10000001       ",
                                "        ID прод.: M0001         ", "", "        Операция № 00001        ",
                                "Время проц.центра:              ", "               31.01.24 23:59:58",
                                "Номер карты:    ************5678", "", "Карта                       VISA",
                                "0xDF               КОПИЯ КЛИЕНТА", "0xDA               КОПИЯ КАССИРА", "",
                                "ОПЛАТА                123.45 руб", "", "            ОДОБРЕНО            ", "",
                                "Код ответа хоста:             00", "Код авторизации:          A1B2C3",
                                "Ссыл. номер:                    ", "             402800000123,A1B2C3", "",
                                "           ПИН ВВЕДЕН           ", "            Спасибо             "));
    }

    void CheckRefused() override {
        EXPECT_EQ(driver_.Description(), "Отказано (16)");
        EXPECT_EQ(driver_.Prompt(), "НЕДОСТАТОЧНО СРЕДСТВ");
        EXPECT_EQ(driver_.GetText("ResponseCode"), "16");
        EXPECT_EQ(driver_.GetText("AuthCode"), "");
        EXPECT_THAT(driver_.Slip(), IsEmpty());
    }

private:
    Driver& driver_;
};

const ProtocolData kData{
    .Protocol = kSmartSale,
    .Connect = [](Driver& driver) { return std::make_unique<Centre>(driver); },
    .Cases = {{Behaviour::Approves, 0},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -13, 0},
              {Behaviour::CutsAnswerShort, -13},
              {Behaviour::AnswersGarbage, -10000}},
    .ChangedSettings = {{"TerminalID", "T7654321"},
                        {"TypeAddText", "2"},
                        {"PrintErrorSlips", "1"},
                        {"PINPadProps", kLine}},
    .FormCaption = "Параметры АС \"INPAS SMARTSALE\"",
};

}  // namespace

JOIN_FAILURE_TABLE(SmartSale, kData);

namespace {

class SmartSale : public Test {
protected:
    SmartSale() {
        driver.Set({{"CharLineLength", 32}, {"Currency", "643"}, {"ResponseTimeout", 30}});
        driver.SetProtocolSettings({{"TerminalID", "T0000042"}});
    }

    // An answer of the approval's but for the names given.
    static std::vector<std::pair<std::string, TVariant>> With(std::vector<std::pair<std::string, TVariant>> changes) {
        auto answer = SmartConnector::Approval();
        for (auto& [name, value] : changes) {
            const auto field = std::ranges::find(answer, name, &std::pair<std::string, TVariant>::first);
            if (field == answer.end()) {
                answer.emplace_back(name, value);
            } else {
                field->second = value;
            }
        }
        return answer;
    }

    Driver driver{kSmartSale};
    SmartConnector centre;
};

}  // namespace

TEST_F(SmartSale, OperationsAndWhatTheySend) {
    struct Case {
        int Operation;
        const char* Reference;
        bool NeedsReference;
        Request Sent;
    };
    const Case cases[] = {
        {0, "", false, Sent("1", "1999")},
        {1, "402800000123,A1B2C3", true, Referring(Sent("29", "1999"), "402800000123", "A1B2C3")},
        {2, "R1,C1", true,
         [] {
             Request request = Referring(Sent("4", "1999"), "R1", "C1");
             request["OrigOperation"] = "1";
             return request;
         }()},
        // Without a code there is none to send; a reference without a comma is all reference.
        {3, "R2", true,
         [] {
             Request request = Referring(Sent("4", "1999"), "R2");
             request["OrigOperation"] = "29";
             return request;
         }()},
        {8, "R3,C3", false, Sent("13")},
    };
    for (const Case& operation : cases) {
        SCOPED_TRACE(operation.Operation);
        centre.Requests.clear();
        driver.Set("OperationType", operation.Operation);
        driver.Set("Sum", 19.99);
        ASSERT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        EXPECT_EQ(driver.GetBool("NeedReferenceNumber"), operation.NeedsReference);
        EXPECT_FALSE(driver.GetBool("NeedReaderEntryDataTracks"));
        EXPECT_FALSE(driver.GetBool("NeedKeyboardEntryDataTracks"));
        driver.Set("ReferenceNumber", operation.Reference);
        EXPECT_EQ(driver.Call("OnLineAuthorization"), 0);
        EXPECT_THAT(centre.Requests, ElementsAre(operation.Sent));
        EXPECT_EQ(driver.GetText("ReferenceNumber"), "402800000123,A1B2C3");
    }
    for (const int refused : {4, 5, 9}) EXPECT_EQ(driver.TrySet("OperationType", refused), -1020);
}

TEST_F(SmartSale, SlipUnderEachTypeAddText) {
    driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    // The holder signs, and the card has a balance.
    centre.Answer = With({{"PINCodingMode", 0}, {"TextResponse", "ОПЕРАЦИЯ ОДОБРЕНА"}});
    centre.AdditionalData = std::string("\xE5\x0D\xD3\x03RUB\xD4\x06") + "123456";
    const std::vector<std::string> head = {"            МАГАЗИН             ", "       ID терм.: 10000001       ",
                                           "        ID прод.: M0001         ", ""};
    const std::vector<std::string> card = {"Время проц.центра:              ", "               31.01.24 23:59:58",
                                           "Номер карты:    ************5678", "Баланс карты:        1234,56 RUB", ""};
    const std::vector<std::string> fields = {"Карта                       VISA", "0xDF               КОПИЯ КЛИЕНТА",
                                             "0xDA               КОПИЯ КАССИРА", ""};
    const std::vector<std::string> tail = {"ОПЛАТА                 10.00 руб",
                                           "",
                                           "       ОПЕРАЦИЯ ОДОБРЕНА        ",
                                           "",
                                           "Код ответа хоста:             00",
                                           "Код авторизации:          A1B2C3",
                                           "Ссыл. номер:                    ",
                                           "             402800000123,A1B2C3",
                                           "",
                                           "ПОДПИСЬ КАССИРА",
                                           "              __________________",
                                           "",
                                           "ПОДПИСЬ КЛИЕНТА",
                                           "              __________________",
                                           "            Спасибо             "};
    const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> lines;
        for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
        return lines;
    };
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, joined({head, {"        Операция № 00001        "}, card, fields, tail})},
        {1, joined({{"            МАГАЗИН             "}, fields, {"            Спасибо             "}})},
        {2,
         {"            МАГАЗИН             ", "КОПИЯ КЛИЕНТА", "            Спасибо             ", "\f",
          "            МАГАЗИН             ", "КОПИЯ КАССИРА", "            Спасибо             "}},
        {3, joined({head, {"        Операция № 00004        "}, card, tail})},
    };
    for (const auto& [type, slip] : cases) {
        SCOPED_TRACE(type);
        driver.SetProtocolSettings({{"TypeAddText", std::to_string(type)}});
        EXPECT_EQ(driver.Authorize(0, 10), 0);
        EXPECT_THAT(driver.Slip(), ElementsAreArray(slip));
    }
}

TEST_F(SmartSale, Balance) {
    centre.AdditionalData = std::string("\xE5\x0D\xD3\x03RUB\xD4\x06") + "123456";
    driver.SetProtocolSettings({{"TypeAddText", "3"}});
    EXPECT_EQ(driver.Authorize(8, 0), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("       ID терм.: 10000001       ", "        ID прод.: M0001         ", "",
                                           "        Операция № 00001        ",
                                           "Время проц.центра:              ", "               31.01.24 23:59:58",
                                           "Номер карты:    ************5678", "Баланс карты:        1234,56 RUB", "",
                                           "", "            ОДОБРЕНО            ", "",
                                           "Код ответа хоста:             00", "Код авторизации:          A1B2C3",
                                           "Ссыл. номер:                    ", "             402800000123,A1B2C3", "",
                                           "           ПИН ВВЕДЕН           "));

    // Additional data without the balance block.
    centre.AdditionalData = "\xE6\x02\xD4\x01";
    EXPECT_EQ(driver.Authorize(8, 0), 0);
    EXPECT_THAT(driver.Slip(), Contains("       Баланс недоступен!       "));
    EXPECT_THAT(driver.Slip(), Not(Contains(HasSubstr("Баланс карты:"))));

    // Older connector software has no such property, and the balance request still succeeds.
    centre.AdditionalData.reset();
    EXPECT_EQ(driver.Authorize(8, 0), 0);
    EXPECT_THAT(driver.Log(), HasSubstr("Получение баланса невозможно. Необходимо установить SmartConnector 1.3.19 или "
                                        "выше!\r\n("));
    EXPECT_THAT(driver.Slip(), Contains("       Баланс недоступен!       "));
}

TEST_F(SmartSale, RefusalUnderBothPrintErrorSlips) {
    driver.Set({{"SlipHeader", "МАГАЗИН"}, {"SlipFooter", "Спасибо"}});
    // The previous operation signed, and its card, codes and mark must not show through.
    centre.Answer = With({{"PINCodingMode", 0}});
    ASSERT_EQ(driver.Authorize(0, 10), 0);
    for (const int print : {0, 1}) {
        SCOPED_TRACE(print);
        driver.SetProtocolSettings({{"PrintErrorSlips", std::to_string(print)}});
        centre.Answer = {{"Status", 16}, {"TextResponse", ""}, {"ReceiptData", ""}};
        driver.Operator.Expect("Отказано").Press("ОК");
        EXPECT_EQ(driver.Authorize(0, 10), -10000);
        EXPECT_EQ(driver.Description(), "Отказано (16)");
        EXPECT_EQ(driver.GetText("CardNumber"), "");
        EXPECT_EQ(driver.GetText("AuthCode"), "");
        EXPECT_EQ(driver.GetText("ResponseCode"), "16");
        if (print == 0) {
            EXPECT_THAT(driver.Slip(), IsEmpty());
        } else {
            // Numbered by the counter of all slips, after the approval's.
            EXPECT_THAT(driver.Slip(),
                        ElementsAre("            МАГАЗИН             ",
                                    "           ID терм.:            ", "           ID прод.:            ", "",
                                    "        Операция № 00002        ", "Время проц.центра:              ", _,
                                    "Номер карты:                    ", "", "", "ОПЛАТА                 10.00 руб", "",
                                    "            ОТКАЗАНО            ", "", "КОД ОТВЕТА ХОСТА                "));
        }
    }
    // A status without a text of its own.
    centre.Answer = {{"Status", 99}, {"TextResponse", "НЕТ СВЯЗИ С ХОСТОМ"}, {"ReceiptData", ""}};
    driver.Operator.Expect("Ошибка АС").Press("ОК");
    EXPECT_EQ(driver.Authorize(0, 10), -10000);
    EXPECT_EQ(driver.Description(), "Ошибка АС (99)");
    EXPECT_EQ(driver.Prompt(), "НЕТ СВЯЗИ С ХОСТОМ");
    EXPECT_THAT(driver.Slip(), Contains("       НЕТ СВЯЗИ С ХОСТОМ       "));
}

TEST_F(SmartSale, Reconciliation) {
    driver.SetProtocolSettings({{"TerminalID", "T0000042"}});
    ASSERT_EQ(driver.Authorize(0, 10), 0);
    ASSERT_EQ(driver.Authorize(0, 10), 0);
    centre.Requests.clear();
    centre.Answer = With({{"TerminalID", "10000009"}});
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("31.01.24                23:59:58", "", "   Сверка успешно выполнена!    ",
                                           "", "НОМЕР ТЕРМИНАЛА:        10000009", ""));
    EXPECT_THAT(centre.Requests, ElementsAre(Sent("59")));
    // The reconciliation starts the slips' numbers again.
    ASSERT_EQ(driver.Authorize(0, 10), 0);
    EXPECT_THAT(driver.Slip(), Contains("        Операция № 00001        "));

    driver.SetProtocolSettings({{"TypeAddText", "2"}});
    EXPECT_EQ(driver.Report(0), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("КОПИЯ КЛИЕНТА", "\f", "КОПИЯ КАССИРА"));

    driver.SetProtocolSettings({{"TypeAddText", "0"}});
    ASSERT_EQ(driver.Authorize(0, 10), 0);
    centre.Answer = {{"Status", 34}, {"TextResponse", "НЕТ ЛИНИИ"}, {"ReceiptData", ""}};
    driver.Operator.Expect("Нет соединения").Press("ОК");
    EXPECT_EQ(driver.Report(0), -10000);
    EXPECT_EQ(driver.Description(), "Нет соединения (34)");
    // At the present time, not at the operation's before.
    EXPECT_THAT(driver.Slip(),
                ElementsAre(Ne("31.01.24                23:59:58"), "", "      Сверка не выполнена!      ", "",
                            "НОМЕР ТЕРМИНАЛА:        10000009", ""));
    centre.Answer = SmartConnector::Approval();
    ASSERT_EQ(driver.Authorize(0, 10), 0);
    EXPECT_THAT(driver.Slip(), Contains("        Операция № 00002        "));
}

TEST_F(SmartSale, JournalAndTotals) {
    const auto record = [](int operation, double sum, const char* code) -> Driver::Properties {
        return {{"RepOperationType", operation},       {"RepSum", sum},       {"RepResponseCode", code},
                {"RepCardNumber", "************5678"}, {"RepAuthCode", "A1"}, {"RepTransDate", "31.01.2024"},
                {"RepTransTime", "23:59:58"},          {"RepSlipNumber", 7},  {"RepTerminalID", "T9"}};
    };
    const std::vector<Driver::Properties> records = {record(0, 100, "1"), record(1, 30.5, "1"), record(2, 10, "1"),
                                                     record(3, 5, "1"), record(0, 1000, "16")};
    ASSERT_EQ(driver.Authorize(0, 10), 0);
    // The terminal is the device's; the card stands alone on its line.
    EXPECT_EQ(driver.Report(1, {records[0], records[3]}), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("       Журнал карт. опер.       ", "       Терминал: 10000001       ",
                                           "--------------------------------", "31.01.2024 23:59:58       №00007",
                                           "ОПЛАТА                100.00 руб", "************5678                ",
                                           "Код ответа:                    1", "Код авт.:                     A1",
                                           "--------------------------------", "31.01.2024 23:59:58       №00007",
                                           "ОТМЕНА ВОЗВРАТА         5.00 руб", "************5678                ",
                                           "Код ответа:                    1", "Код авт.:                     A1",
                                           "--------------------------------"));
    // Cancelled refunds have no line, yet count in the total; a refusal counts nowhere.
    EXPECT_EQ(driver.Report(2, records), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("       Итоги карт. опер.        ", "          Терминал: T9          ",
                                           "--------------------------------", "ОПЛАТ:                       001",
                                           "                      100.00 руб", "ВОЗВРАТОВ:                   001",
                                           "                       30.50 руб", "ОТМЕН ОПЛАТ:                 001",
                                           "                       10.00 руб", "ИТОГО:                       004",
                                           "                       64.50 руб"));
}

TEST_F(SmartSale, HostMomentThatDoesNotConvertIsThePresentOne) {
    const std::tuple<const char*, std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"20240131235958", "31.01.2024", "23:59:58"},
        {"2024013123", "31.01.2024", std::nullopt},
        {"20241331235958", std::nullopt, "23:59:58"},
        {"20240131246000", "31.01.2024", std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& [digits, date, time] : cases) {
        SCOPED_TRACE(digits);
        centre.Answer = With({{"DateTimeHost", digits}});
        const std::string before = DateToStr(Now());
        EXPECT_EQ(driver.Authorize(0, 1), 0);
        EXPECT_EQ(driver.GetText("AuthCode"), "A1B2C3");
        EXPECT_THAT(driver.GetText("TransDate"), AnyOf(date.value_or(before), date.value_or(DateToStr(Now()))));
        if (time) {
            EXPECT_EQ(driver.GetText("TransTime"), *time);
        } else {
            EXPECT_NE(driver.GetText("TransTime"), "23:59:58");
        }
    }
}

TEST_F(SmartSale, ConnectorFailuresEndTheExchangeAndStillCloseIt) {
    for (const int method : {1, 3, 9, 5}) {
        SCOPED_TRACE(method);
        centre.Calls.clear();
        centre.Fails = {{method, E_FAIL}};
        EXPECT_EQ(driver.Authorize(0, 1), -13);
        EXPECT_EQ(centre.Calls.back(), "2()");
        EXPECT_EQ(driver.GetText("AuthCode"), "");
    }
    // The connector has answered already, so failing to close it leaves the approval as it is.
    centre.Fails = {{2, E_FAIL}};
    EXPECT_EQ(driver.Authorize(0, 1), 0);

    // An index that names no speed is sent nowhere.
    centre.Fails.clear();
    centre.Calls.clear();
    driver.SetProtocolSettings({{"PINPadProps", "PortSpeed=15\2"}});
    EXPECT_EQ(driver.Authorize(0, 1), -1032);
    EXPECT_THAT(centre.Calls, IsEmpty());
}

TEST_F(SmartSale, FormsAtBothFontSizes) {
    for (const int size : {8, 14}) {
        driver.Set("DialogFontSize", size);
        driver.Operator.Expect("Параметры АС \"INPAS SMARTSALE\"")
            .Check("Формирование слипа:", "Средствами драйвера и АС")
            .Choose("Формирование слипа:", "Cредствами АС")
            .Press("Настройка терминала...")
            .Press("Отмена");
        driver.Operator.Expect("Настройка терминала")
            .Check("COM порт:", "COM 1")
            .Check("Скорость:", "9600 бод")
            .Choose("Скорость:", "19200 бод")
            .Choose("Битов данных", "7 бит")
            .Choose("Четность", "Установлен")
            .Choose("Стоповые биты:", "2 бит")
            .Choose("COM порт:", "COM 32")
            .Press("OK");
        EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
        // Cancel on the settings form drops what the terminal's form took too.
        EXPECT_EQ(driver.ProtocolSettings().Value("TypeAddText"), "0");
        EXPECT_EQ(driver.ProtocolSettings().Value("PINPadProps"),
                  "PortNumber=1\2PortSpeed=6\2PortStopBits=0\2PortDataBits=4\2PortParity=0\2");
    }
    driver.Operator.Expect("Параметры АС \"INPAS SMARTSALE\"")
        .Set("ID терминала:", "T1")
        .Choose("Формирование слипа:", "Средствами драйвера")
        .Tick("Печатать слипы при отказах:")
        .Press("Настройка терминала...")
        .Press("OK");
    driver.Operator.Expect("Настройка терминала").Choose("Скорость:", "19200 бод").Press("OK");
    EXPECT_EQ(driver.Call("ShowPropertiesProtocol"), 0);
    EXPECT_EQ(driver.ProtocolSettings().Text(),
              "TerminalID=T1\r\nTypeAddText=3\r\nPrintErrorSlips=1\r\n"
              "PINPadProps=PortNumber=1\2PortSpeed=8\2PortStopBits=0\2PortDataBits=4\2PortParity=0\2\r\n");
}

TEST(SmartSaleBalance, FromAdditionalData) {
    const std::tuple<std::string, bool, std::string, double> cases[] = {
        {std::string("\xE5\x0D\xD3\x03RUB\xD4\x06") + "123456", true, "RUB", 1234.56},
        // The block need not come first, nor its fields in order; the currency is cut.
        {std::string("\x01\x02xy\xE5\x18\xD4\x02-5\xD3\x12") + "ABCDEFGHIJKLMNOPQR", true, "ABCDEFGHIJKLMNO", -0.05},
        {"\xE6\x02\xD4\x01", false, "", 0},
        {std::string("\xE5\x05\xD3\x03RUB"), false, "RUB", 0},
        {std::string("\xE5\x07\xD4\x05") + "12a45", false, "", 0},
        // A length that runs past the end gives nothing.
        {std::string("\xE5\x09\xD4\x06") + "123456", false, "", 0},
        {std::string("\xE5\x08\xD4\x07") + "123456", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& [data, present, currency, balance] : cases) {
        SCOPED_TRACE(data);
        const SmartSaleBalanceInfo info = SmartSaleBalanceFromData(data);
        EXPECT_EQ(info.Present, present);
        EXPECT_EQ(info.Currency, currency);
        EXPECT_DOUBLE_EQ(info.Balance, balance);
    }
}
