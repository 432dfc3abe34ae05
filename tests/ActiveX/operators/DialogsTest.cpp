/*
 * Drives the operator list and the operator's property window as a cashier would, then compares
 * the settings they leave behind. A test first queues on cashier what to do in each window, then
 * opens the window, which plays the queued steps while it is modal. Windows opened from the list
 * take their scripts in the order in which they appear. Which fields can be edited depends on the
 * protocol number passed in.
 */
#include "ActiveX/operators/fmuOperator.h"
#include "ActiveX/operators/fmuOperators.h"
#include "tests/ActiveX/operators/OperatorsTest.h"

using namespace testing;

namespace {

using OperatorDialogs = OperatorsTest;

constexpr int kOSMP = 19;
constexpr char kRounding[] = "Округление при начислении процентов сверх суммы:";

// Returns a step to be run later, when the window is open, so the name and the flag are captured
// by copy.
Operator::Action Enabled(const char* name, bool enabled) {
    return [=](const Dialog& dialog) { EXPECT_EQ(dialog.Enabled(name), enabled) << name; };
}

TEST_F(OperatorDialogs, AddEditAndRemove) {
    // The list starts empty, so there is nothing to edit or remove. The second addition is
    // cancelled and the selection stays on the first operator. Removing the fourth moves it to the
    // second.
    cashier.Expect("Операторы")
        .Do(Enabled("Изменить...", false))
        .Do(Enabled("Удалить", false))
        .Press("Добавить...")
        .Check("", "Первый")
        .Press("Добавить...")
        .Check("", "Первый")
        .Press("Добавить...")
        .Press("Добавить...")
        .Press("Удалить")
        .Check("", "Второй")
        .Pick("Первый")
        .Check("", "Изменённый")
        .Close();
    // These five scripts serve the four additions and then the edit opened by picking the first
    // operator, in that order.
    cashier.Expect("Свойства оператора").Set("Название:", "Первый").Press("OK");
    cashier.Expect("Свойства оператора").Set("Название:", "Отменённый").Press("Отмена");
    cashier.Expect("Свойства оператора").Set("Название:", "Второй").Press("OK");
    cashier.Expect("Свойства оператора").Set("Название:", "Удалённый").Press("OK");
    cashier.Expect("Свойства оператора").Set("Название:", "Изменённый").Press("Отмена");
    ShowOperatorsDialog(settings, kOSMP);
    EXPECT_EQ(settings.AllNames(), "Изменённый;Второй;");
}

TEST_F(OperatorDialogs, EachFieldEditsItsOwnValue) {
    TOperatorProperties edited;
    // The rounding field is open only while a percentage may be charged on top. It is closed
    // before a commission is entered, when the commission is included in the sum, and when it is a
    // fixed amount.
    cashier.Expect("Свойства оператора")
        .Set("Название:", "Связь")
        .Set("Код:", "7")
        .Set("Название для печати:", "ООО Связь")
        .Type("Минимальный платеж:", "10,5")
        .Type("Максимальный платеж:", "900")
        .Do(Enabled(kRounding, false))
        .Type("Значение комиссии:", "2,5")
        .Type(kRounding, "0,1")
        .Choose("Начисление комиссии:", "включена в сумму")
        .Do(Enabled(kRounding, false))
        .Choose("Начисление комиссии:", "запрос кассиру")
        .Do(Enabled(kRounding, true))
        .Choose("Указание комиссии:", "сумма")
        .Do(Enabled(kRounding, false))
        .Type("Сумма, требующая подтверждения:", "500")
        .Set("Маска:", "###")
        .Choose("Заполнение полей PHONE/ACCOUNT:", "Фикс. значение / Номер")
        .Set("Фиксированное значение:", "F")
        .Set("Идентификатор зачисленной суммы:", "S")
        .Set("Идентификатор суммы комиссии:", "C")
        .Press("OK");
    TfrmOperator(edited, 17).ShowModal();
    // Lists are stored by position, so "запрос кассиру" becomes CommissionAddition=2. The rounding
    // of 0,1 is kept although its field ended up disabled.
    EXPECT_EQ(FoldLines(edited.SaveToText(), ';'),
              "Code=7;Name=Связь;MinSum=10,5;MaxSum=900;Commission=2,5;FullName=ООО Связь;CommissionType=0;"
              "CommissionAddition=2;CommissionRounding=0,1;AddReqSum=500;Mask=###;SumWareCode=S;CommissionWareCode=C;"
              "AccountTransmission=1;FixedValue=F;Check=0;");

    // Cancelling comes first, while Check is still 0, so a tick stored too early would be noticed.
    for (const auto& [button, stored] : {std::pair{"Отмена", false}, {"OK", true}}) {
        cashier.Expect("Свойства оператора").Tick("Проверка данных перед платежом:").Press(button);
        TfrmOperator(edited, 34).ShowModal();
        EXPECT_EQ(edited.Check, stored);
    }
}

TEST_F(OperatorDialogs, TheProtocolDecidesWhatCanBeEdited) {
    // A commission other than zero keeps the rounding field from being disabled for a reason that
    // has nothing to do with the protocol.
    settings.Add("Связь").Commission = 1;
    // One sign for each field, from top to bottom.
    for (const auto& [protocol, expected] : {std::pair{kOSMP, "+++++++++++---++"},
                                             {17, "+++++++++++++-++"},
                                             {18, "++++++++++++--++"},
                                             {20, "----------------"},
                                             {21, "++------------++"},
                                             {34, "+++++++++++--+++"}}) {
        std::string enabled;
        // Reads the fields in no particular screen order and sorts them by their top edge, so two
        // fields at the same height would count as one.
        const auto walk = [&](const Dialog& dialog) {
            std::map<int, bool> byHeight;
            for (const auto& [name, value] : dialog.ReadAll()) {
                RECT area;
                GetWindowRect(dialog.Control(name), &area);
                byHeight[area.top] = dialog.Enabled(name);
            }
            for (const auto& [top, on] : byHeight) enabled += on ? '+' : '-';
        };
        // Protocol 20 allows neither adding nor removing, but the properties can still be opened
        // for viewing.
        cashier.Expect("Операторы")
            .Do(Enabled("Добавить...", protocol != 20))
            .Do(Enabled("Удалить", protocol != 20))
            .Press("Изменить...")
            .Press("OK");
        // Cancelling keeps the settings the same for the next protocol.
        cashier.Expect("Свойства оператора").Do(walk).Press("Отмена");
        ShowOperatorsDialog(settings, protocol);
        EXPECT_EQ(enabled, expected) << protocol;
    }
}

}  // namespace
