/*
 * Checks an integer and a decimal edit on one form: which keys they accept, how they step, and how
 * their limits hold the focus and the form. Typed and Stepped send messages straight to the edits
 * while the form is not shown, so those tests start from zero rather than from port and sum. The
 * remaining tests queue a script with op.Expect and then run the form, which loads the variables
 * when shown and stores them on OK.
 */
#include <climits>

#include "common/ui/RowForm.h"
#include "tests/common/ui/UiTest.h"

namespace {

class NumberEdits : public UiTest {
protected:
    // Selecting everything lets the first accepted key replace the old text. If no key is
    // accepted, or keys is empty, the old text stays and is returned.
    static std::string Typed(TEdit& edit, std::string_view keys) {
        edit.SelectAll();
        for (const char key : keys) edit.Send(WM_CHAR, key);
        return edit.Text();
    }

    static std::string Stepped(TEdit& edit, std::string_view from, int key) {
        Typed(edit, from);
        edit.Send(WM_KEYDOWN, key);
        return edit.Text();
    }

    // The order of these members matters: form is bound to port and sum, and the two references
    // point to edits that form has created.
    int port = 50;
    double sum = 1.1;
    TRowForm form{"Числа"};
    TKmxIntNumberEdit& whole = form.Number("Порт:", port, 10, 99);
    TKmxDoubleNumberEdit& real = form.Number("Сумма:", sum, -5, 5);
};
using NumberEditsFocus = NumberEdits;

TEST_F(NumberEdits, RefuseWhatIsNoNumber) {
    EXPECT_EQ(whole.Text() + ' ' + real.Text(), "0 0,00");
    // Keys are judged one by one, so a refused key leaves the rest intact. A digit after a leading
    // zero is refused, 2147483648 stops before the digit that would overflow an int, and real
    // takes one comma, two decimals and ten digits.
    const struct {
        TEdit& Edit;
        const char *Keys, *Text;
    } cases[] = {
        {whole, "5", "5"},       {whole, "05", "0"},
        {whole, "-7", "7"},      {whole, "1,2x 3", "123"},
        {whole, "4\b", "4"},     {whole, "2147483648", "214748364"},
        {real, "0,567", "0,56"}, {real, "1,,2.", "1,2"},
        {real, "1e2", "12"},     {real, "12345678901", "1234567890"},
    };
    for (const auto& each : cases) EXPECT_EQ(Typed(each.Edit, each.Keys), each.Text) << each.Keys;

    Typed(real, "2");
    // The minus is typed with the caret at the very start, which turns 2 into -2.
    real.Send(EM_SETSEL, 0, 0);
    real.Send(WM_CHAR, '-');
    EXPECT_EQ(real.Value(), -2);

    whole.SetValue(500);
    whole.SetText("7");
    EXPECT_EQ(whole.Value(), 99);
    // With both checks on, 5 is refused at once as below 10, so 99 stays. Without the lower one, 1
    // and 12 pass and 123 is stopped by the upper limit.
    whole.MinBoundCheck = whole.MaxBoundCheck = true;
    EXPECT_EQ(Typed(whole, "5"), "99");
    whole.MinBoundCheck = false;
    EXPECT_EQ(Typed(whole, "123"), "12");
    // Typing is now shut off, so the 7 is ignored and the arrow steps from the 12 left before.
    whole.EditorEnabled = false;
    EXPECT_EQ(Stepped(whole, "7", VK_UP), "13");
}

TEST_F(NumberEdits, NoticeOnlyTheOperatorsAcceptedChanges) {
    std::vector<int> seen;
    // SetValue is not reported and neither is the refused x; the 4, the 2 and the arrow give 4, 42
    // and 41.
    whole.OnChange = [&] { seen.push_back(whole.Value()); };
    whole.SetValue(20);
    Stepped(whole, "4x2", VK_DOWN);
    EXPECT_THAT(seen, testing::ElementsAre(4, 42, 41));
}

TEST_F(NumberEdits, StepWithinTheirLimits) {
    EXPECT_EQ(Stepped(whole, "99", VK_UP), "99");
    // A step from outside the range lands on the nearer limit: 3 goes to 10, and 500 to 99.
    EXPECT_EQ(Stepped(whole, "3", VK_UP), "10");
    EXPECT_EQ(Stepped(whole, "500", VK_DOWN), "99");
    // With the limit at INT_MAX, adding first and comparing afterwards would overflow.
    whole.MaxValue = INT_MAX;
    EXPECT_EQ(Stepped(whole, "2147483647", VK_UP), "2147483647");

    EXPECT_EQ(Stepped(real, "1,1", VK_UP), "2,10");
    // A full step to 5,5 would pass the limit of 5, so the text stays as typed, without a second
    // decimal.
    EXPECT_EQ(Stepped(real, "4,5", VK_UP), "4,5");
    // Steps now go to the next multiple of 0.25: 1,1 moves up to 1,25 or down to 1,00, and 1,
    // already a multiple, moves to 0,75.
    real.IncLikeStep = true;
    real.Increment = 0.25;
    EXPECT_EQ(Stepped(real, "1,1", VK_UP), "1,25");
    EXPECT_EQ(Stepped(real, "1,1", VK_DOWN), "1,00");
    EXPECT_EQ(Stepped(real, "1", VK_DOWN), "0,75");
    real.SetValue(-1.1);
    EXPECT_EQ(Stepped(real, "", VK_UP), "-1,00");
    real.MaxValue = 4.9;
    // The next multiple, 5,00, lies above 4.9, so the limit itself is taken.
    EXPECT_EQ(Stepped(real, "4,8", VK_UP), "4,90");
}

TEST_F(NumberEdits, KeepTheirFormOpenWhileOutOfRange) {
    // The first OK only brings up the warning, because 100 exceeds 99. After the correction
    // ChangeAll turns 11 into 12 and 1,1 into 3,1, and the second OK stores both.
    op.Expect("Числа").Type("Порт:", "100").Press("OK").Set("Порт:", "11").ChangeAll().Press("OK");
    op.Expect("Введено некорректное число!").Press("OK");
    EXPECT_EQ(form.ShowModal(), IDOK);
    EXPECT_EQ(port, 12);
    EXPECT_EQ(sum, 3.1);
}

TEST_F(NumberEditsFocus, HoldTheFocusWhileOutOfRangeExceptFromCancel) {
    // The 5 is below the lower limit, so the focus has to return to whole after the warning.
    // Cancel may still take it, or a wrong value would trap the operator in the form.
    op.Expect("Числа")
        .Type("Порт:", "5")
        .Type("Сумма:", "6")
        .Key(VK_TAB)
        .WaitUntil([&] { return GetFocus() == whole.Handle(); })
        .Do([&](const Dialog&) { form.CancelButton().Focus(); })
        .Key(VK_RETURN);
    op.Expect("Введено некорректное число!").Press("OK");
    EXPECT_EQ(form.ShowModal(), IDCANCEL);
}

TEST_F(NumberEditsFocus, SpinButtonsStepAndRepeatWhileHeld) {
    whole.SetUpDownButtons();
    real.SetUpDownButtons(true, TUpDownButtonsType::udtMinusAndPlus);
    // The spin buttons are child windows of their edits.
    const HWND spin = GetWindow(whole.Handle(), GW_CHILD);
    const HWND minus = GetWindow(real.Handle(), GW_CHILD);
    const auto click = [](HWND button, int at) {
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at, at));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(at, at));
    };
    // The form is closed without storing, so the second size starts again from 50 and 1.1.
    for (const int size : {8, 14}) {
        form.Font.Size = size;
        form.ScaleFormToDialogFont();
        // The real pointer must not be seen to leave the button.
        const RECT area = RectOf(spin);
        SetCursorPos(area.left + 2, area.top + 2);
        op.Expect("Числа")
            .Do([&](const Dialog&) {
                click(minus, 2);
                click(spin, WindowSize(spin).cx - 2);
            })
            .Check("Сумма:", "0,10")
            .Check("Порт:", "49")
            .Do([&](const Dialog&) { SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)); })
            .WaitUntil([&] { return whole.Value() > 52; })
            .Do([&](const Dialog&) {
                // Once the pointer has left the held button, a timer message must not step any
                // further.
                SendMessageA(spin, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 2));
                const int value = whole.Value();
                SendMessageA(spin, WM_TIMER, 1, 0);
                EXPECT_EQ(whole.Value(), value);
            })
            .Close();
        form.ShowModal();
    }
}

}  // namespace
