// The customer's cabinet: its menu, its sets, and the creation and deletion of templates.
#include "tests/ActiveX/PinPayProtocol/Till.h"

using namespace testing;

TEST_F(PinPay, TheMenuListsSetsAndTemplatesAndPaysThem) {
    // The sum is fixed, so paying such a template asks the host for no sum.
    const auto fixed = [](const char* id, const char* name, double sum) {
        return PayGate::Template{.ID = id, .Name = name, .ProviderID = "20", .Sum = sum, .FixedSum = true};
    };
    gate.Templates.push_back(fixed("T2", "антенна", 12.5));
    gate.Templates.push_back({.Name = "Закрытый счёт в банке с очень длинным названием", .Sum = 15000, .Error = "!"});
    gate.Sets = {{"Квартира", 30, false, {fixed("K1", "Свет", 10), fixed("K2", "Газ", 20)}},
                 {"Дача", 7, true, {fixed("D1", "Охрана", 3), fixed("D2", "Взнос", 4)}}};

    // Sets come first, then single templates, then the members of the sets, each group sorted by
    // name without regard to case. The members of "Дача", whose flag is true, are marked with an
    // X.
    Menu()
        .Do([](const Dialog& menu) {
            EXPECT_EQ(menu.Caption(), "Личный кабинет");
            EXPECT_THAT(menu.Items(), ElementsAre("Дача\t7", "Квартира\t30", " антенна\t12,5", StartsWith(" Закрытый"),
                                                  " Мой телефон\t100", "X    Взнос\t4", "X    Охрана\t3",
                                                  "     Газ\t20", "     Свет\t10", "", "Создание шаблона платежа",
                                                  "Удаление шаблона платежа", "Выход"));
        })
        .Pick("X    Взнос\t4");
    // A line with an X and the empty line only bring the menu back. "Газ" is paid alone, while
    // "Дача" pays its members in the set's own order, D1 before D2, although the menu shows them
    // the other way round.
    for (const char* line : {"", "     Газ\t20", "Дача\t7", " антенна\t12,5", "Выход"}) Menu().Pick(line);
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_THAT(gate.CallsOf("CreatePayment"),
                ElementsAre(HasSubstr("K2 20"), HasSubstr("D1 3"), HasSubstr("D2 4"), HasSubstr("T2 12.5")));
    EXPECT_EQ(host.Wares.size(), 4u);
    // The menu was shown six times and four payments were made, all from one reading of the
    // cabinet and of the terminal's data.
    EXPECT_EQ(gate.CallsOf("GetCabinet").size(), 1u);
    EXPECT_EQ(gate.CallsOf("GetTerminalInfo").size(), 1u);
}

TEST_F(PinPay, ANewCustomerGetsACabinetAndATemplate) {
    driver.SetProtocolSettings({{"ConfirmCreateCabinet", "1"}, {"ConfirmCreateTemplate", "1"}});
    gate.HasCabinet = false;
    gate.Templates.clear();
    // Declining ends the dialogue with -5, the same code as leaving the menu, so the gateway's
    // state is checked as well.
    Box("Личный кабинет не найден.\r\nСоздать новый?", "Нет");
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_FALSE(gate.HasCabinet);

    host.Calls.clear();
    // Three numbers are tried. 123 and 89161112233 are each turned down with a box, and
    // 89031112233 is stored as 9031112233. Of the sums, 50.5 becomes the template's default, and
    // 60 is paid with the new template before the menu appears.
    host.Searches = {Choose("МОБИЛ", "123")};
    host.Inputs = {"89161112233", "89031112233"};
    host.Sums = {50.5, 60};
    Box("Создать новый?", "Да");
    Box("Создание личного кабинета выполнено успешно!");
    Box("Введённый номер не соответствует выбранной услуге. Введите правильный номер.");
    Box("Введённый номер не соответствует выбранной услуге. Создание шаблона платежа невозможно.");
    Box("Вы уверены, что хотите создать шаблон платежа?", "Да");
    Menu().CheckText(" Шаблон T1\t50,5").Close();
    EXPECT_EQ(Dialogue(), -5);

    EXPECT_THAT(gate.Calls, IsSupersetOf({"CreateCabinet 4:9161234567", "CreatePayment 4:9161234567 T1 60 added",
                                          "CreateTemplate 4:9161234567 10 9031112233 50.5 added"}));
    // The text names the provider's limits, but the dialog itself gets 0..0, because a default sum
    // may also be left at zero, as the next test does.
    EXPECT_THAT(host.Calls,
                IsSupersetOf({"ShowInputDialog 2 'Введите телефон' ''",
                              "GetSum 'Мобильная связь' 'Введите сумму по умолчанию от 10 до 15000:' 0..0 =0 /0.5"}));
    EXPECT_THAT(host.Slips.at(0),
                ElementsAre(StartsWith("Терминал"), _, _, "", HasSubstr("Создание шаблона платежа pinpay"),
                            HasSubstr("express"), "Услуга                 Мобильная связь",
                            "Телефон                     9031112233", "Сумма по умолчанию                50,5",
                            StartsWith("Время "), "Настоящим подтверждаю правильность", "реквизитов.", "",
                            std::string(38, '_'), HasSubstr("Подпись плательщика")));
}

TEST_F(PinPay, ATemplateThatIsNotStoredIsTakenBackInPrint) {
    driver.SetProtocolSettings({{"ConfirmCreateTemplate", "1"}});
    gate.Templates.clear();
    gate.Failures["CreateTemplate"] = {"Повтор"};
    host.Searches = {Choose("вода", "1"), Choose("вода", "2")};
    host.Sums = {0, 0};
    // With no template in the cabinet the dialogue goes straight to the search, and after a "Нет"
    // it searches again.
    Box("создать шаблон платежа?", "Нет");
    Box("создать шаблон платежа?", "Да");
    Box("Повтор");
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_THAT(gate.CallsOf("CreateTemplate"), ElementsAre(EndsWith(" 20 2 0 added")));
    // A slip is printed before the question is answered, so the declined attempt leaves one too.
    // The third print tells the customer that the confirmed template was not created.
    EXPECT_THAT(host.Slips, ElementsAre(_, _, ElementsAre("Ошибка создания шаблона: Повтор")));
}

TEST_F(PinPay, TheNextTemplateDoesNotTakeTheLastAccount) {
    gate.Templates.clear();
    // Hands over an account and then chooses no provider. The 222 must not turn up in the search
    // that follows.
    const auto giveUp = [](IProviders&, IPinPayDelegate& delegate) {
        delegate.SetAccountNumber(StrToWideStr("222").Get());
        return -1;
    };
    // The first search ends at the sum, the second at the account, the third in the search itself.
    host.Searches = {Choose("вода", "111"), Choose("вода"), giveUp, Choose("вода")};
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_EQ(Dialogue(), -5);
    // The account is asked for in the second and the fourth search, both times with an empty
    // initial value, so neither 111 nor 222 was carried over.
    EXPECT_THAT(host.Calls, Contains("ShowInputDialog 2 'Введите номер счёта' ''").Times(2));
    EXPECT_EQ(host.CallsOf("GetSum").size(), 1u);
}

// From the menu a broken search leads back to the menu; with an empty cabinet, where the search is
// the first step, it ends the dialogue. That makes one call of SelectProvider in each dialogue.
TEST_F(PinPay, AFailingSearchIsNotRepeated) {
    host.Failures["SelectProvider"] = "Поиск сломан";
    Menu().Pick("Создание шаблона платежа");
    Menu().Pick("Выход");
    EXPECT_EQ(Dialogue(), -5);
    gate.Templates.clear();
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_EQ(host.CallsOf("SelectProvider").size(), 2u);
    EXPECT_THAT(driver.Log(), HasSubstr("Exception: Поиск сломан"));
}

TEST_F(PinPay, DeletesATemplate) {
    driver.SetProtocolSettings({{"ConfirmDeleteTemplate", "1"}});
    // A set without members is in the cabinet but is not offered for deletion, so the list below
    // holds the template alone.
    gate.Sets = {{.Name = "Дом"}};
    // The second round finds the same list, because "Нет" left the template in place. After "Да"
    // the third attempt has nothing to offer.
    for (const char* answer : {"Нет", "Да"}) {
        Menu().Pick("Удаление шаблона платежа");
        driver.Operator.Expect("Удаление шаблона платежа\n Мой телефон\t100\n\nВыход").Pick(" Мой телефон\t100");
        Box("Вы уверены, что хотите удалить шаблон платежа \" Мой телефон\t100\"?", answer);
    }
    Menu().Pick("Удаление шаблона платежа");
    Box("Нет ни одного шаблона платежа, доступного для удаления на кассе.");
    Menu().Close();
    EXPECT_EQ(Dialogue(), -5);
    EXPECT_THAT(gate.CallsOf("DeleteTemplate"), ElementsAre("DeleteTemplate 4:9161234567 T1"));
}

TEST_F(PinPay, ACabinetThatCannotBeReadEndsTheOperation) {
    gate.Failures["GetCabinet"] = {"Клиент заблокирован"};
    EXPECT_EQ(Dialogue(), -2001);
    EXPECT_EQ(driver.Description(), "Ошибка работы с внешней библиотекой: Клиент заблокирован");
    EXPECT_THAT(driver.Log(), HasSubstr("HRESULT = 80004005, Source = PayGateClient, Message = Клиент заблокирован"));
    // The entry stays in the table with its message emptied, so the call still fails, and the code
    // becomes -13 instead of -2001.
    gate.Failures["GetCabinet"] = {};
    EXPECT_EQ(Dialogue(), -13);
}
