// A payment from the customer's identification to its confirmation.
#include "tests/ActiveX/PinPayProtocol/Till.h"

using namespace testing;

namespace {

// The menu line of the template T1: a blank in front, then the name, a tab and the sum.
const std::string kMyPhone = " Мой телефон\t100";

// The slip of a payment of 250.50 with the commission added, 250.50 + 5.01 = 255.51. The slips of
// creation and confirmation differ only in the title and the server's time. The lines are 38
// characters wide.
std::vector<std::string> SignedSlip(const std::string& title, const std::string& time) {
    return {"Терминал                            77",
            "Адрес Тверь, Мира 1",
            "Справочная служба            8-800-100",
            "",
            title,
            "",
            "Кому                               ПАО",
            "ИНН                               7700",
            "Банк                            Первый",
            "Телефон                     9035550011",
            "Регион                           Тверь",
            "К оплате                    255.51 руб",
            "К зачислению                250.50 руб",
            "Комиссия                      5.01 руб",
            "Время сервера      15.03.2023 " + time,
            "Настоящим подтверждаю правильность",
            "реквизитов платежа и выражаю согласие",
            "с условиями его проведения.",
            "",
            "______________________________________",
            "         Подпись плательщика          "};
}

// The table's payment is by card, and its money request is the confirmation.
class Gateway : public OutsideSystem, Till {
public:
    // With InputTypes 2 the card is the only way to identify the customer, so no choice is shown.
    // The session, the receipt and the cashier come back in the CommitPayment call, and K1 as the
    // code of the commission's ware.
    explicit Gateway(Driver& tillDriver) : Till(tillDriver) {
        driver.SetProtocolSettings({{"InputTypes", "2"}, {"DefCommissionWareCode", "K1"}});
        driver.Set({{"ECRSessionNumber", 12}, {"ECRReceiptNumber", 345}, {"Cashier", "Иванова"}});
    }

    void Arrange(Behaviour behaviour) override {
        gate.Failures.clear();
        // The time is a count of days with a fraction: 45000.75 is 15.03.2023, 18:00. 1e300 is a
        // number but lies beyond any date, so the answer cannot be used.
        gate.CommitTime = behaviour == Behaviour::AnswersGarbage ? 1e300 : 45000.75;
        if (behaviour == Behaviour::Refuses) gate.Failures["CommitPayment"] = {"Лимит исчерпан"};
        // The failures are set on CommitPayment, so the payment is still created and registered as
        // a ware before anything goes wrong.
        if (behaviour == Behaviour::StaysSilent) gate.Failures["CommitPayment"] = {.Status = RPC_E_TIMEOUT};
        if (behaviour == Behaviour::CutsAnswerShort) gate.Failures["CommitPayment"] = {.Status = S_OK};
        if (behaviour == Behaviour::IsAbsent) {
            // The driver connects when its settings change, so a new address is what brings the
            // failure about. The dialogue is not reached, and no input or menu is queued.
            gate.Failures["CreateConnection"] = {"Сервер недоступен"};
            driver.SetProtocolSettings({{"URLs", "gateway.invalid"}});
            return;
        }
        // Both tracks are given as a reader would send them. The gateway must receive the second
        // one alone, without its marks.
        host.Inputs = {"%B1^A^?;" + kTestTrack + '?'};
        host.Sums = {250.5};
        Menu().Pick(kMyPhone);
        Menu().Pick("Выход");
    }

    // A dialogue ends with -5 even when payments were made, so only another code is a result in
    // itself. The confirmation then takes the identifier from the last ware, which is the
    // commission's and carries the same one as the payment's.
    int Pay() override {
        if (const int code = driver.Authorize(kPayment, 1); code != -5) return code;
        return Confirm(host.Wares.at(host.Wares.size() - 1).ServicePayID);
    }

    int MoneyRequests() const override { return gate.CallsOf("CommitPayment").size(); }

    void CheckApproved() override {
        const std::string customer = "2:" + kTestTrack;
        // The first four calls belong to the dialogue and the last to the confirmation. Earlier
        // calls, such as the connection, are left aside.
        EXPECT_THAT(std::vector(gate.Calls.end() - 5, gate.Calls.end()),
                    ElementsAre("GetCabinet " + customer, "CreatePayment " + customer + " T1 250.5 added",
                                "CalcCommission 10 250.5 added", "GetTerminalInfo", "CommitPayment P1 12/345 Иванова"));
        // The slip is printed before the wares are registered, and the transaction is registered
        // last, after the gateway has confirmed the payment.
        EXPECT_THAT(host.Calls, ElementsAre("ShowInputDialog 1 'Считайте платёжную\r\nкарту клиента' ''",
                                            "DisplayShow 'Мой телефон' 100",
                                            "GetSum 'Мой телефон' 'Введите сумму от 10 до 15000:' 10..15000 =100 /0.5",
                                            "DisplayShow 'Мой телефон' 250.5", "PrintSlip", "RegisterWare",
                                            "RegisterWare", "RegisterTransaction"));
        // The fields are the kind of identifier, the identifier, the payment, the name, the sum
        // and the commission, followed by the region, the requisites and the account with its
        // caption. Fields are separated by the byte 1, and requisites end with 2 and have 3
        // between name and value.
        const std::string payId = "2\001" + kTestTrack +
                                  "\001P1\001Мой телефон\001250.50\0015.01\001Регион\003Тверь\r\n" +
                                  "\001Кому\003ПАО\002ИНН\0037700\002Банк\003Первый\002\001Телефон\0019035550011";
        EXPECT_THAT(host.Wares,
                    ElementsAre(FieldsAre("Мой телефон", "0", 250.5, payId), FieldsAre("Комиссия", "K1", 5.01, payId)));

        EXPECT_EQ(driver.Description(), "Операция завершена");
        const Driver::Settings answer{{"AuthCode", "P1"},     {"Account", "Мой телефон"},  {"Sum", "250,5"},
                                      {"Commission", "5,01"}, {"CardType", "2"},           {"TerminalID", "501"},
                                      {"TransType", "14"},    {"TransDate", "15.03.2023"}, {"TransTime", "18:00:00"}};
        for (const auto& [name, value] : answer) EXPECT_EQ(driver.GetText(name), value) << name;

        // The slip of the confirmation waits for this call, whereas that of the creation was
        // printed during the dialogue. Their times, 12:00 and 18:00, come from the gateway's two
        // answers.
        EXPECT_EQ(driver.Authorize(kFinish, 1), 1);
        EXPECT_THAT(host.Slips, ElementsAre(SignedSlip("   Создание платежей pinpay express   ", "12:00:00"),
                                            SignedSlip("Подтверждение платежей pinpay express ", "18:00:00")));
        EXPECT_THAT(driver.Slip(), IsEmpty());
    }

    void CheckRefused() override {
        // The gateway's own words reach the description, and a payment it refused must not be
        // registered as a transaction.
        EXPECT_EQ(driver.Description(), "Ошибка АС: Лимит исчерпан");
        EXPECT_THAT(host.CallsOf("RegisterTransaction"), IsEmpty());
    }
};

// A refusal by the gateway gives -10000, while silence and unusable answers give -2001. Without a
// connection no confirmation may be sent, hence the 0. The changed settings differ from the
// defaults, such as 0 for the confirmations instead of 1, so a value that got lost shows.
// MoreSecrets holds the application key used when none is set.
const ProtocolData kData{
    .Protocol = kPinPay,
    .Connect = [](Driver& driver) { return std::make_unique<Gateway>(driver); },
    .Cases = {{Behaviour::Approves, 1},
              {Behaviour::Refuses, -10000},
              {Behaviour::IsAbsent, -1, 0},
              {Behaviour::StaysSilent, -2001},
              {Behaviour::CutsAnswerShort, -2001},
              {Behaviour::AnswersGarbage, -2001}},
    .ChangedSettings = {{"URLs", "one.invalid\ttwo.invalid:8443"},
                        {"DefSumWareCode", "S1"},
                        {"DefCommissionWareCode", "K1"},
                        {"InputTypes", "10"},
                        {"TerminalID", "501"},
                        {"ServerCertPath", "C:\\server.cer"},
                        {"ClientCertPath", "C:\\client.pfx"},
                        {"DenyEditSum", "1"},
                        {"PayGateLog", "1"},
                        {"ConfirmCreateCabinet", "0"},
                        {"ConfirmCreateTemplate", "0"},
                        {"ConfirmDeleteTemplate", "0"},
                        {"ConfirmPayment", "0"},
                        {"ConnectTimeout", "1000"},
                        {"ResponseTimeout", "2000"},
                        {"ProviderUpdateTimeout", "30"},
                        {"ApplicationKey", kTestPassword}},
    .FormCaption = "Параметры АС \"PinPay\"",
    .MoreSecrets = {"5e4bcf80c5ad74b40dafd55de723c9fcdd8b30b6"},
};

// Builds the identifier of a payment of 50.00 with a commission of 1.00, so that a confirmation
// can be tested without a dialogue before it. The ten fields have the order that CheckApproved
// expects, with the region left empty.
std::string PayID(const std::string& payment) {
    return "4\001" + kPhone + '\1' + payment + "\001Вода\00150.00\0011.00\001\001ИНН\0037700\002\001Счёт\001123";
}

}  // namespace

JOIN_FAILURE_TABLE(PinPayProtocol, kData);

TEST_F(PinPay, PreparationTellsTheHostWhatToSupply) {
    // An operation has to be chosen before the preparation, and an unknown one is refused as soon
    // as it is set.
    EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), -1020);
    EXPECT_EQ(driver.TrySet("OperationType", 10), -1020);
    // Only a payment from change needs a sum from the host, and only a confirmation needs the
    // identifier of a payment.
    for (const int operation : {kPayment, kFromChange, kConfirm, kFinish}) {
        driver.Set("OperationType", operation);
        EXPECT_EQ(driver.Call("PrepareOnLineAuthorization"), 0);
        EXPECT_EQ(driver.GetBool("NeedSumm"), operation == kFromChange);
        EXPECT_EQ(driver.GetBool("NeedServicePayID"), operation == kConfirm);
        EXPECT_TRUE(driver.GetBool("NeedCommitPayment"));
    }
    EXPECT_EQ(driver.Call("OnLineAuthorization"), 1);
    // A preparation serves one authorization. The second call finds none and fails.
    EXPECT_EQ(driver.Call("OnLineAuthorization"), -2005);
}

TEST_F(PinPay, IdentifiesTheCustomer) {
    gate.Templates.clear();
    driver.SetProtocolSettings({{"InputTypes", "-1"}});
    // Each row has the line to pick, the question the host must then be asked, and the number that
    // stands for this kind of identifier in the gateway's calls. The card, number 2, is covered by
    // the failure table.
    const std::tuple<std::string, std::string, std::string> ways[] = {
        {"Автоматическое определение", "2 'Считайте или введите данные' ''", "1"},
        {"По штрихкоду", "2 'Считайте или введите штрихкод' ''", "3"},
        {"По номеру телефона", "3 'Введите номер телефона' '(###)###-##-##'", "4"},
    };
    for (const auto& [way, question, authType] : ways) {
        driver.Operator.Expect("Выберите способ авторизации").Pick(way);
        EXPECT_EQ(Dialogue(), -5);
        EXPECT_EQ(host.CallsOf("ShowInputDialog").back(), "ShowInputDialog " + question);
        EXPECT_EQ(gate.Calls.back(), "GetCabinet " + authType + ':' + kPhone);
    }
    EXPECT_THAT(driver.Log(), Not(HasSubstr(kPhone)));

    driver.Operator.Expect("Выберите способ авторизации").Close();
    EXPECT_EQ(driver.Authorize(kPayment, 1), -5);
    // No way allowed, a value that offers no usable way, a text that is not a track, and an empty
    // input, which counts as the customer giving up.
    const std::tuple<std::string, std::string, int> refusals[] = {
        {"0", "1", -1032}, {"16", "1", -15}, {"2", "no track", -1007}, {"2", "", -5}};
    for (const auto& [types, input, code] : refusals) {
        driver.SetProtocolSettings({{"InputTypes", types}});
        host.Inputs = {input};
        EXPECT_EQ(driver.Authorize(kPayment, 1), code) << types;
    }
    // An error raised by the host becomes the result -15, with the host's own text as the
    // description.
    host.Failures["ShowInputDialog"] = "Окно занято";
    EXPECT_EQ(driver.Authorize(kPayment, 1), -15);
    EXPECT_EQ(driver.Description(), "Окно занято");
    // These are the three successful rounds. None of the failures above may get as far as the
    // gateway.
    EXPECT_EQ(gate.CallsOf("GetCabinet").size(), 3u);
}

// The dialogue needs the host's events for its questions and wares and stops with -6. A
// confirmation and the finish do their work with the gateway and must succeed without them.
TEST_F(PinPay, WithoutASinkOnlyTheDialogueFails) {
    driver.Set("RemitraEvents", static_cast<IUnknown*>(nullptr));
    EXPECT_EQ(driver.Authorize(kPayment, 1), -6);
    EXPECT_EQ(driver.Description(), "Не указан интерфейс RemitraEvents!");
    driver.Set("ChequePrint", true);
    EXPECT_EQ(Confirm(PayID("P1")), 1);
    EXPECT_EQ(driver.Authorize(kFinish, 1), 1);
    EXPECT_THAT(driver.Slip(), IsEmpty());
}

TEST_F(PinPay, SumAndCommissionFollowTheTemplate) {
    gate.Templates = {
        {.ID = "F", .Name = "А", .ProviderID = "10", .Sum = 70, .Commission = 7, .FixedSum = true},
        {.ID = "I", .Name = "Б", .ProviderID = "unlisted", .CommissionIncluded = true},
        {.ID = "N", .Name = "В", .ProviderID = "20", .Sum = 5, .CommissionFree = true},
    };
    // "А" has a fixed sum and asks for none, so 200 goes to "Б" and 30 to the first "В". For the
    // second "В" no sum is left, so that payment is given up and registers nothing.
    host.Sums = {200, 30};
    for (const char* line : {" А\t70", " Б\t0", " В\t5", " В\t5", "Выход"}) Menu().Pick(line);
    EXPECT_EQ(Dialogue(), -5);
    // The question starts from the template's 5 again, not from the 30 entered a moment before.
    EXPECT_EQ(host.CallsOf("GetSum").back(), "GetSum 'В' 'Введите сумму:' 0..0 =5 /0.5");

    // When the sum may not be edited, the template's 5 is taken without a question.
    driver.SetProtocolSettings({{"DenyEditSum", "1"}});
    for (const char* line : {" В\t5", "Выход"}) Menu().Pick(line);
    EXPECT_EQ(Dialogue(), -5);
    // An included commission is taken out of the sum entered, 200 = 196 + 4, whereas the fixed 7
    // comes on top of the 70. "В" is free of commission and has no second ware.
    EXPECT_THAT(host.Wares,
                ElementsAre(FieldsAre("А", _, 70, _), FieldsAre("Комиссия", _, 7, _), FieldsAre("Б", _, 196, _),
                            FieldsAre("Комиссия", _, 4, _), FieldsAre("В", _, 30, _), FieldsAre("В", _, 5, _)));
    // Only "Б" needs the gateway's calculation: "А" brings its commission along and "В" has none.
    // The provider need not be in the catalogue for it.
    EXPECT_THAT(gate.CallsOf("CalcCommission"), ElementsAre("CalcCommission unlisted 200 included"));
}

TEST_F(PinPay, APaymentThatFailsReturnsToTheMenu) {
    driver.SetProtocolSettings({{"ConfirmPayment", "1"}});
    // The total is the sum with the added commission, 100 + 3 = 103.
    const std::string question =
        "Вы уверены, что хотите создать платёж?\r\nМой телефон\r\nСумма платежа: 100р.\r\nКомиссия: 3р.\r\nИтого: 103р.";
    gate.Templates.push_back({.Name = "Старый", .Error = "Счёт закрыт"});
    host.Sums = {100, 100, 100, 100};
    // The host's answers to the wares in turn. The second confirmed attempt is where the ware is
    // accepted and its commission refused.
    host.WareResults = {1, 0, 1};

    Menu().Pick(" Старый\t0");
    Box("Шаблон платежа \"Старый\" содержит ошибку \"Счёт закрыт\".\r\nСоздать платёж невозможно!");
    Menu().Pick(kMyPhone);
    Box(question, "Нет");
    Menu().Pick(kMyPhone);
    Box(question, "Да");
    Box("Услуга не зарегистрирована в чеке, платеж невозможен!");
    Menu().Pick(kMyPhone);
    Box(question, "Да");
    // The steps are queued before the dialogue starts, so the gateway has to be broken from within
    // the menu, when the payments before it are done.
    Menu().Do([&](auto&) { gate.Failures["CreatePayment"] = {"Услуга отключена"}; }).Pick(kMyPhone);
    Box("Услуга отключена");
    Menu().Close();
    EXPECT_EQ(Dialogue(), -5);

    // P3 shows that the declined payment and the one whose ware was refused had been created at
    // the gateway too. A ware once accepted stays even though its commission was refused, and the
    // last slip says so.
    EXPECT_THAT(host.Wares, ElementsAre(FieldsAre("Мой телефон", _, 100, HasSubstr("\001P3\001"))));
    ASSERT_EQ(host.Slips.size(), 4u);
    EXPECT_EQ(host.Slips.back().back(), "КОМИССИЯ НЕ ЗАРЕГИСТРИРОВАНА В ЧЕКЕ!");
}

TEST_F(PinPay, APaymentWhoseServerTimeCannotBeReadReturnsToTheMenu) {
    // The gateway creates the payment, but its time is not a date. That attempt must leave neither
    // a slip nor a ware, and the second payment, P2, then goes through as usual.
    gate.CreateTime = 1e300;
    host.Sums = {100, 250.5};
    Menu().Pick(kMyPhone);
    Box("Недопустимое время сервера");
    Menu().Do([&](auto&) { gate.CreateTime = 45000.5; }).Pick(kMyPhone);
    Menu().Close();
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_THAT(gate.CallsOf("CreatePayment"), SizeIs(2));
    EXPECT_THAT(host.Slips, ElementsAre(SignedSlip("   Создание платежей pinpay express   ", "12:00:00")));
    EXPECT_THAT(host.Wares, ElementsAre(FieldsAre(_, _, 250.5, HasSubstr("\001P2\001")), FieldsAre(_, _, 5.01, _)));
}

TEST_F(PinPay, ASlipThatCannotBeFinishedLeavesNoLinesForTheNext) {
    // The failure comes while the slip is being put together. The lines gathered so far must be
    // thrown away, or they would stand at the head of the next slip, which is compared line by
    // line.
    gate.Failures["ExtraProperties"] = {"Реквизиты недоступны"};
    host.Sums = {100, 250.5};
    Menu().Pick(kMyPhone);
    Box("Реквизиты недоступны");
    Menu().Do([&](auto&) { gate.Failures.clear(); }).Pick(kMyPhone);
    Menu().Close();
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_THAT(host.Slips, ElementsAre(SignedSlip("   Создание платежей pinpay express   ", "12:00:00")));
    EXPECT_THAT(host.Wares, ElementsAre(FieldsAre(_, _, 250.5, _), FieldsAre(_, _, 5.01, _)));
}

TEST_F(PinPay, AFieldMarkInTheIdentifierCannotRedirectTheConfirmation) {
    // The input holds the byte that separates the fields of the payment identifier. Copied as it
    // is, it would put P9 where the payment's number belongs, so the confirmation has to name P1,
    // the number the gateway gave.
    host.Inputs = {"1\001P9\001X\0011.00\0010.00"};
    host.Sums = {100};
    Menu().Pick(kMyPhone);
    Menu().Close();
    EXPECT_EQ(driver.Authorize(kPayment, 1), -5);
    EXPECT_EQ(Confirm(host.Wares.at(0).ServicePayID), 1);
    EXPECT_THAT(gate.Calls.back(), StartsWith("CommitPayment P1 "));
}

TEST_F(PinPay, ChangeIsSpentAndNeverExceeded) {
    gate.Templates.push_back({.ID = "W", .Name = "Вода", .ProviderID = "20", .CommissionIncluded = true});
    gate.Templates.push_back({.ID = "M", .Name = "Связь", .ProviderID = "10", .CommissionIncluded = true});
    gate.Templates.push_back({.Name = "Штраф", .FixedSum = true, .CommissionIncluded = true});
    gate.Sets = {{.Name = "Дом"}};
    // The first sum leaves 100.3 - 100.1 = 0.2. In binary fractions the difference is slightly
    // more, and the menu and the limits below must still show 0.2.
    host.Sums = {100.1, 0.2};

    // Change cannot pay what might cost more than is there or cannot be adjusted, so a commission
    // on top, a fixed sum and a whole set are each refused with a box.
    Menu().CheckText("Личный кабинет. Оплата сдачей. Доступно: 100,3\n").Pick(kMyPhone);
    Box("Шаблон платежа \"Мой телефон\" с исключённой комиссией.");
    Menu().Pick(" Штраф\t0");
    Box("Шаблон платежа \"Штраф\" с фиксированной суммой.");
    Menu().Pick("Дом\t0");
    Box("оплата набора платежей запрещена!");
    Menu().Pick(" Связь\t0");
    // The provider's minimum is 10, so with 0.2 left the box appears before any sum is asked for.
    Menu().CheckText("Доступно: 0,2\n").Pick(" Связь\t0");
    Box("Доступная сумма меньше минимальной суммы оплаты для выбранной услуги");
    // This payment takes the last 0.2. With nothing left the dialogue ends by itself, and no
    // further menu is queued.
    Menu().Pick(" Вода\t0");
    EXPECT_EQ(Dialogue(kFromChange, 100.3), -5);
    // The upper limit and the proposed sum are what is left of the change, not the provider's
    // 15000.
    EXPECT_THAT(host.CallsOf("GetSum"),
                ElementsAre("GetSum 'Связь' 'Введите сумму от 10 до 100,3:' 10..100.3 =100.3 /0.5",
                            "GetSum 'Вода' 'Введите сумму до 0,2:' 0..0.2 =0.2 /0.5"));

    // The first attempt, whose ware the host refuses, leaves 98 in Sum.
    driver.SetProtocolSettings({{"DenyEditSum", "1"}});
    gate.Calls.clear();
    // The host refuses the first ware and accepts the following one.
    host.WareResults = {1};
    Menu().Pick(" Вода\t0");
    Box("Услуга не зарегистрирована в чеке");
    Menu().Pick(" Вода\t0");
    EXPECT_EQ(Dialogue(kFromChange, 100), -5);
    // The commission of 2 is inside the 100. The second attempt must start from the full change
    // again, not from the 98 left over by the first.
    EXPECT_THAT(gate.CallsOf("CreatePayment"), AllOf(SizeIs(2), Each(EndsWith(" W 100 included"))));
}

TEST_F(PinPay, AConfirmationIsSentOnceUntilTheNextDialogue) {
    // The second call gets the result of the first without another CommitPayment, so a repeated
    // confirmation does not pay twice.
    EXPECT_EQ(Confirm(PayID("P1")), 1);
    EXPECT_EQ(Confirm(PayID("P1")), 1);
    // The caption of the account is there but its value is missing, nine fields instead of ten, so
    // the identifier is refused before the gateway is called.
    EXPECT_EQ(Confirm("4\0011\001P2\001Вода\0011\0011\001\001\001Счёт"), -1038);

    gate.Failures["CommitPayment"] = {"Нет средств"};
    Box("Ошибка АС: Нет средств");
    EXPECT_EQ(Confirm(PayID("P3")), -10000);
    gate.Failures.clear();
    // A refusal is remembered as well. The gateway would now accept P3, yet it is not asked again
    // and the result stays -10000.
    Box("Ошибка АС");
    EXPECT_EQ(Confirm(PayID("P3")), -10000);
    EXPECT_THAT(gate.CallsOf("CommitPayment"), ElementsAre(HasSubstr("P1"), HasSubstr("P3")));
    EXPECT_EQ(host.CallsOf("RegisterTransaction").size(), 1u);

    EXPECT_EQ(driver.Authorize(kPayment, 1), -5);
    // The new dialogue has cleared the memory, so P3 is sent again. Once the gateway has
    // confirmed, the host's error in registering the transaction must not turn the result into a
    // failure.
    host.Failures["RegisterTransaction"] = "Касса занята";
    EXPECT_EQ(Confirm(PayID("P3")), 1);
}

TEST_F(PinPay, ConfirmationsShareASlipAndGiveTheChequeItsText) {
    // The cheque is 28 characters wide, while the slip keeps its own 38, so the same payments are
    // laid out twice.
    driver.Set({{"ChequePrint", true}, {"ChequeCharLength", 28}, {"SlipHeader", "Шапка"}, {"SlipFooter", "Подвал"}});
    for (const char* payment : {"P1", "P2"}) EXPECT_EQ(Confirm(PayID(payment)), 1);
    std::vector<bool> intoCheque;
    // Notes at the moment of printing whether the host is told to put the text into the cheque,
    // because the flag is taken back afterwards.
    host.OnPrint = [&] { intoCheque.push_back(driver.GetBool("NeedChequePrint")); };

    // The slip and the cheque text are printed by separate finishes. Both were gathered by the
    // confirmations above, so switching ChequePrint off now holds back the cheque text without
    // losing it.
    driver.Set("ChequePrint", false);
    EXPECT_EQ(driver.Authorize(kFinish, 1), 1);
    driver.Set("ChequePrint", true);
    EXPECT_EQ(driver.Authorize(kFinish, 1), 1);
    EXPECT_EQ(driver.Authorize(kFinish, 1), 1);
    // Three finishes make two prints: the slip, then the cheque text. The third has nothing left
    // to print.
    ASSERT_THAT(intoCheque, ElementsAre(false, true));
    EXPECT_FALSE(driver.GetBool("NeedChequePrint"));
    // The narrow cheque must not leave its width behind for later slips.
    EXPECT_EQ(driver.GetInt("CharLineLength"), 38);

    EXPECT_THAT(host.Slips[0].front(), HasSubstr("Шапка"));
    EXPECT_THAT(host.Slips[0].back(), HasSubstr("Подвал"));
    // The two payments share one heading, but each has its own signature line.
    EXPECT_THAT(host.Slips[0], Contains(HasSubstr("Подтверждение платежей")).Times(1));
    EXPECT_THAT(host.Slips[0], Contains(HasSubstr("Подпись плательщика")).Times(2));

    const std::string rule(28, '\x97');
    // The agent's and the terminal's lines stand once at the top, and each payment adds its own
    // block, closed by a rule. What is to be paid is 50.00 + 1.00 = 51.00.
    std::vector<std::string> cheque{
        rule, "ООО Агент", "Терминал                  77", "Адрес Тверь, Мира 1", "Справочная служба  8-800-100", rule};
    for (const std::string payment : {"P1", "P2"}) {
        cheque.insert(cheque.end(), {"ИНН                     7700", "", "№ операции                " + payment,
                                     "Счёт                     123", "К оплате           51.00 руб",
                                     "К зачислению       50.00 руб", "Комиссия            1.00 руб", rule});
    }
    EXPECT_EQ(host.Slips[1], cheque);
}

TEST_F(PinPay, Reports) {
    // Only the sums vary between records. The terminal number 9 differs from the 501 of the
    // settings, so the reports show which of the two they print.
    const auto record = [](double sum, double commission) -> Driver::Properties {
        return {{"RepTransDate", "15.03.2023"},
                {"RepTransTime", "12:00:00"},
                {"RepCardNumber", "******4567"},
                {"RepAccount", "Вода"},
                {"RepSum", sum},
                {"RepCommission", commission},
                {"RepAuthCode", "P1"},
                {"RepTerminalID", "9"}};
    };
    driver.Set("CharLineLength", 32);
    const std::string rule(32, '-');

    // The heading takes three lines and each record six, 3 + 2 * 6 = 15. The heading and the first
    // record, nine lines, are compared.
    EXPECT_EQ(driver.Report(1, {record(100, 3), record(250, 5)}), 0);
    auto journal = driver.Slip();
    ASSERT_EQ(journal.size(), 15u);
    journal.resize(9);
    EXPECT_THAT(journal, ElementsAre("        Журнал операций         ", "ID терминала                 501", rule,
                                     "15.03.2023              12:00:00", "Карта/тел.            ******4567", "Вода",
                                     "Сумма            100.00+3.00 руб", "ID платежа                    P1", rule));

    // The totals add up both records, 100 + 250 and 3 + 5. The terminal here is the one in the
    // records, while the journal names the one from the settings.
    EXPECT_EQ(driver.Report(2, {record(100, 3), record(250, 5)}), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre("         Итоги операций         ", "          Терминал: 9           ", rule,
                                           "КОЛИЧЕСТВО ПЛАТЕЖЕЙ:         002", "СУММА ПЛАТЕЖЕЙ:       350.00 руб",
                                           "СУММА КОМИССИЙ:         8.00 руб"));
    // Without records there is no terminal to head the report, and three lines with zeros remain.
    EXPECT_EQ(driver.Report(2), 0);
    EXPECT_THAT(driver.Slip(), ElementsAre(EndsWith(" 000"), EndsWith(" 0.00 руб"), EndsWith(" 0.00 руб")));
    // This kind of report has no text of its own. It succeeds and prints nothing, even with a
    // record to show.
    EXPECT_EQ(driver.Report(0, {record(1, 1)}), 0);
    EXPECT_THAT(driver.Slip(), IsEmpty());

    // The report is begun and not ended, and a payment is refused while it is open.
    EXPECT_EQ(driver.Call("BeginReport"), 0);
    EXPECT_EQ(driver.Authorize(kPayment, 1), -10);
}
