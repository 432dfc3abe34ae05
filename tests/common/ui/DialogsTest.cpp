/*
 * Drives message boxes, selection lists and progress windows with a scripted operator and checks
 * their answers. A script is queued with op.Expect before the call that shows the dialog, because
 * that call blocks until the dialog closes and the steps run meanwhile. The suite names are
 * aliases of one fixture, UiTest, which supplies op and the host window. The host must be disabled
 * while a dialog is up and usable again afterwards, also when a handler throws.
 */
#include "common/ui/KmxInputDialogs.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/KmxProgressForm.h"
#include "common/ui/KmxSelectString.h"
#include "common/ui/KmxWaitForm.h"
#include "tests/common/ui/UiTest.h"
#include "tests/support/Desktop.h"

using testing::ElementsAre;

namespace {

using MessageBoxes = UiTest;
using Selection = UiTest;
using Progress = UiTest;
using DialogsFocus = UiTest;

// The first entry is a heading that can be highlighted but not chosen. The ids 7 and 9 differ from
// the positions, so an index returned by mistake would show.
const std::vector<TSelectItem> kMenu{{"Отчеты", kCaptionLineId}, {"Сверка итогов", 7}, {"Журнал операций", 9}};

TEST_F(MessageBoxes, EachSetHasItsButtonsAndItsAnswerToEscape) {
    // Each row holds the flags, the buttons from left to right with their results, and the answer
    // to Escape. Escape gives Cancel where there is one, otherwise No, Ignore or the lone OK.
    // MB_DEFBUTTON4 names a button that a box of three lacks, and type 6 falls back to OK.
    const struct {
        unsigned Flags;
        std::vector<std::pair<std::string, int>> Buttons;
        int Escape;
    } sets[] = {
        {MB_OK, {{"ОК", 1}}, 1},
        {MB_OKCANCEL | MB_ICONASTERISK, {{"ОК", 1}, {"Отмена", 2}}, 2},
        {MB_YESNO | MB_ICONQUESTION, {{"Да", 6}, {"Нет", 7}}, 7},
        {MB_YESNOCANCEL | MB_DEFBUTTON4, {{"Да", 6}, {"Нет", 7}, {"Отмена", 2}}, 2},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, {{"Повторить", 4}, {"Отмена", 2}}, 2},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, {{"Прервать", 3}, {"Повторить", 4}, {"Игнорировать", 5}}, 5},
        {6, {{"ОК", 1}}, 1},
    };
    for (const auto& set : sets) {
        SCOPED_TRACE(set.Flags);
        // The title, the message and then one line for each button added by the loop, so the whole
        // text of the box is compared. The ampersand must show as itself and not mark a shortcut
        // letter.
        std::string expected = "Драйвер платёжных систем\nВопрос & ответ";
        for (const auto& [caption, result] : set.Buttons) {
            expected += '\n' + caption;
            op.Expect("Вопрос").Press(caption);
            EXPECT_EQ(ShowMessageBox("Вопрос", set.Flags), result);
        }
        std::string text;
        // The text is read before Escape, which closes the box.
        op.Expect("Вопрос").ReadText(text).Key(VK_ESCAPE);
        EXPECT_EQ(ShowMessageBox("Вопрос & ответ", set.Flags), set.Escape);
        EXPECT_EQ(text, expected);
    }
    op.Expect("Заголовок").Close();
    EXPECT_EQ(ShowMessageBoxCaption("Вопрос", "Заголовок", MB_YESNO), IDNO);
}

TEST_F(MessageBoxes, CloseThemselves) {
    // No step follows, so only the timeout can close the box. ShowMessageBox then answers with its
    // default button, ShowMessageBoxEx with the value passed, even though IDCANCEL has no button
    // here.
    op.Expect("Первый");
    EXPECT_EQ(ShowMessageBox("Первый", MB_RETRYCANCEL, 50), IDRETRY);
    op.Expect("Второй");
    EXPECT_EQ(ShowMessageBoxEx("Второй", MB_OK, 50, IDCANCEL), IDCANCEL);
}

TEST_F(MessageBoxes, WrapALongTextAndHoldTheHostWhileShown) {
    DialogFont().Size = 14;
    std::string text;
    // Twenty repeats cannot fit on one line, which forces the box to its greatest width, the
    // screen less 20.
    for (int i = 0; i < 20; ++i) text += "Отсутствует связь с банком. ";
    op.Expect(text)
        .Do([&](const Dialog& box) {
            RECT client;
            GetClientRect(box.Handle(), &client);
            EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN) - 20);
            EXPECT_EQ(GetWindow(box.Handle(), GW_OWNER), host.Get());
            EXPECT_FALSE(IsWindowEnabled(host.Get()));
        })
        .Press("OK");
    ShowMessageBox(text, MB_ICONHAND);
    EXPECT_TRUE(IsWindowEnabled(host.Get()));
}

TEST_F(MessageBoxes, LeaveTheHostsQuitMessageInTheQueue) {
    // The quit message arrives while the box is waiting. The box must end as cancelled and leave
    // the message for the host's own loop, or the host would never learn that it should stop.
    op.Expect("Вопрос").Do([](const Dialog&) { PostQuitMessage(3); });
    EXPECT_EQ(ShowMessageBox("Вопрос", MB_OKCANCEL), IDCANCEL);
    ProcessMessages();
    // ProcessMessages must not swallow it either. The loop discards other messages until WM_QUIT,
    // whose wParam carries the exit code 3.
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT) continue;
    EXPECT_EQ(message.message, UINT{WM_QUIT});
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(Selection, ReturnsTheChosenIdButNeverAHeading) {
    // Id 9 sets the starting line. OK on the heading leaves the list open, and picking an entry
    // then answers without a further OK.
    op.Expect("Меню").Check("", "Журнал операций").Pick("Отчеты").Press("OK").Pick("Сверка итогов");
    EXPECT_EQ(SelectString(kMenu, "Меню", true, 9), 7);

    DialogFont().Size = 14;
    // The unknown id 100 starts at the first line. Up wraps to the last line, Down wraps back to
    // the heading, and the second Down reaches id 7.
    op.Expect("Меню")
        .Check("", "Отчеты")
        .Key(VK_UP)
        .Check("", "Журнал операций")
        .Key(VK_DOWN)
        .Key(VK_DOWN)
        .Key(VK_RETURN);
    EXPECT_EQ(SelectString(kMenu, "Меню", false, 100), 7);

    // Enter has nothing to return from an empty list, so it stays open until Escape.
    op.Expect("Меню").Key(VK_RETURN).Key(VK_ESCAPE);
    EXPECT_EQ(SelectString({}, "Меню", false, 0), std::nullopt);
}

TEST_F(Selection, WithAHandlerStaysOpen) {
    // With a handler, each choice goes to the handler and the list stays open: OK reports the
    // starting id 7, the pick reports 9, and the call itself returns nothing.
    std::vector<int> chosen;
    op.Expect("Меню")
        .Do([](const Dialog& menu) { EXPECT_EQ(WindowSize(menu.Handle()).cx, 500); })
        .Press("OK")
        .Pick("Журнал операций")
        .Press("Отмена");
    EXPECT_EQ(SelectString(
                  kMenu, "Меню", true, 7, [&](int id) { chosen.push_back(id); }, 500),
              std::nullopt);
    EXPECT_THAT(chosen, ElementsAre(7, 9));
}

TEST_F(Selection, OfASymbolAndOfAText) {
    op.Expect("Выберите символ").Check("", "#0 / 00h (NUL)").Pick("#12 / 0Ch (FF)");
    EXPECT_EQ(SelectSymbol(), '\f');
    op.Expect("Выберите символ").Close();
    EXPECT_EQ(SelectSymbol(), std::nullopt);

    // A filter that returns a value consumes the message, while an empty optional lets it through;
    // the digit 1 therefore never reaches the text.
    const auto noDigits = [](const TMessage& message) {
        return message.Id == WM_CHAR && message.WParam == '1' ? std::optional<LRESULT>(0) : std::nullopt;
    };
    op.Expect("Ввод").Check("Имя", "Без названия").Type("Имя", "Ба1нк").Key(VK_RETURN);
    EXPECT_EQ(InputString("Без названия", "Имя", noDigits), "Банк");
    op.Expect("Ввод").Set("Имя", "Банк").Key(VK_ESCAPE);
    EXPECT_EQ(InputString("", "Имя"), std::nullopt);
}

TEST_F(Progress, PollsUntilItsLimit) {
    int polls = 0;
    // Step returns false once the limit is reached: 29 polls leave the form open, and the 30th
    // brings it from 0 to 30 and sets the result 101.
    std::unique_ptr<TKmxProgressForm> form = TKmxProgressForm::CreatePolling(0, 30, "", {}, 10, [&] {
        ++polls;
        if (!form->Step(1)) form->SetModalResult(101);
    });
    form->SetMessage("Ожидание ответа");
    EXPECT_EQ(form->ShowModal(), 101);
    EXPECT_EQ(polls, 30);
    EXPECT_THAT(op.ProgressMessages(), ElementsAre("Ожидание ответа"));
    // An empty range is at its limit from the start.
    EXPECT_FALSE(TKmxProgressForm(0, 0).Step(1));
}

TEST_F(Progress, DoesNotPollInsideItsOwnPollAndPassesItsFailureOn) {
    int polls = 0;
    const auto form = TKmxProgressForm::CreatePolling(0, 30, "", {}, 10, [&] {
        // The box handles messages for far longer than the poll interval of 10, so the timer comes
        // due again while the first poll is still running. The count stays 1 only if such nested
        // polls are skipped. The exception must then come out of ShowModal.
        if (++polls == 1) ShowMessageBox("Вопрос", MB_OK, 200);
        throw std::runtime_error("сбой");
    });
    op.Expect("Вопрос");
    EXPECT_THAT([&] { form->ShowModal(); }, Raises("сбой"));
    EXPECT_EQ(polls, 1);
    EXPECT_TRUE(IsWindowEnabled(host.Get()));
}

TEST_F(Progress, ThatCannotBeMadeSaysSo) {
    RunWhereNoWindowCanBeMade([&] {
        EXPECT_THAT([] { TKmxProgressForm form(0, 10); }, Raises("Драйвер не смог открыть окно: Доступ запрещён"));
    });
    TKmxProgressForm form(0, 10, "Отмена");
    op.ExpectProgress().Press("Отмена");
    EXPECT_EQ(form.ShowModal(), IDCANCEL);
}

TEST_F(Progress, IsCancelledOnlyByItsButtonOrItsHandler) {
    TKmxProgressForm plain(0, 10, "Отмена");
    plain.SetMessage("Ожидание ответа от банка");
    plain.SetPosition(4);
    op.ExpectProgress().Press("Отмена");
    EXPECT_EQ(plain.ShowModal(), IDCANCEL);

    DialogFont().Size = 14;
    int clicks = 0;
    // A result of 0 keeps the form open. The button is the first click, Escape counts as the
    // second, and only that one sets 100.
    TKmxProgressForm handled(0, 10, "Прервать", [&] { handled.SetModalResult(++clicks == 2 ? 100 : 0); });
    op.ExpectProgress().Press("Прервать").Key(VK_ESCAPE);
    EXPECT_EQ(handled.ShowModal(), 100);

    TKmxProgressForm bare(0, 10);
    // Without a button, Escape, Enter and closing the window do nothing; the form ends only when
    // its result is set.
    op.ExpectProgress().Key(VK_ESCAPE).Key(VK_RETURN).Close().Do([&](const Dialog&) { bare.SetModalResult(100); });
    EXPECT_EQ(bare.ShowModal(), 100);
}

TEST_F(Progress, AModelessWindowHoldsTheHostAndTakesKeys) {
    auto wait =
        TKmxWaitForm::CreateAndShow(TCommonAVI::FindComputer, "Отмена", [] { throw std::runtime_error("сбой"); });
    const HWND window = wait->Handle();
    EXPECT_FALSE(IsWindowEnabled(host.Get()));

    op.Expect("Сообщение").Press("OK");
    // The box closes while the wait window is still up, so it must not enable the host it found
    // disabled.
    MessageBoxModal("Сообщение", MB_OK);
    EXPECT_FALSE(IsWindowEnabled(host.Get()));

    const int height = wait->Size().cy;
    op.ExpectProgress("три").Key(VK_ESCAPE);
    wait->SetMessage("раз\r\nдва\r\nтри\r\nчетыре");
    EXPECT_GT(wait->Size().cy, height);
    // A modeless window has no ShowModal to throw from, so the failure of its cancel handler comes
    // out of the message pump.
    EXPECT_THAT(ProcessMessages, Raises("сбой"));

    // Hiding releases the host, showing takes it again and destroying releases it for good. The
    // handle was saved earlier because wait is empty by the last check.
    wait->Hide();
    EXPECT_TRUE(IsWindowEnabled(host.Get()));
    wait->Show();
    EXPECT_FALSE(IsWindowEnabled(host.Get()));
    wait.reset();
    EXPECT_TRUE(IsWindowEnabled(host.Get()));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DialogsFocus, EnterPressesTheDefaultButtonAndTheHostGetsItsFocusBack) {
    SetActiveWindow(host.Get());
    op.Expect("Вопрос").Key(VK_RETURN);
    EXPECT_EQ(ShowMessageBox("Вопрос", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // Tab moves from Abort, the default here, to Retry, and Enter presses the button that has the
    // focus.
    op.Expect("Вопрос").Key(VK_TAB).Key(VK_RETURN);
    EXPECT_EQ(ShowMessageBox("Вопрос", MB_ABORTRETRYIGNORE), IDRETRY);
    EXPECT_EQ(GetActiveWindow(), host.Get());
}

}  // namespace
