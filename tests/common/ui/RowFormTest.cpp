/*
 * Tests forms built row by row from controls bound to variables, and finally the scripted operator
 * itself. SettingsForm is the common sample: showing it loads a Settings object, and OK or Store
 * writes it back, so that object must outlive the form. Scripts are queued before ShowModal
 * because it blocks, and a dialog opened from within the form needs a script of its own. The suite
 * names are aliases of UiTest.
 */
#include <gtest/gtest-spi.h>

#include "common/ui/KmxMessageBox.h"
#include "common/ui/RowForm.h"
#include "common/ui/SystemDialogs.h"
#include "tests/common/ui/UiTest.h"

namespace {

using Rows = UiTest;
using RowsFocus = UiTest;
using ScriptedOperator = UiTest;

// Each default differs from what ChangeAll and Set leave in the field, so a value that was not
// stored shows up in the comparison.
struct Settings {
    bool Report = true;
    bool Proxy = false;
    int CodePage = 1;
    int Speed = 9600;
    std::string Host = "bank";
    std::string Key = "secret";
    std::string Cards = "4\r\n5";

    bool operator==(const Settings&) const = default;
};

class SettingsForm : public TRowForm {
public:
    // The order of these calls is the order of the rows and of the Tab key. Choice binds the
    // position in its list, so 1 means Dos 866, while ChoiceById binds the id given with each
    // entry.
    explicit SettingsForm(Settings& settings, TFormStyle style = TFormStyle::Dialog) : TRowForm("Параметры АС", style) {
        Check("Генерировать финансовый отчет:", settings.Report);
        Choice("Кодовая страница:", {"Windows 1251", "Dos 866"}, settings.CodePage);
        Group("Связь");
        ChoiceById("Скорость:", {{"1200 бод", 1200}, {"9600 бод", 9600}}, settings.Speed);
        TCheckBox& proxy = Check("Через посредника", settings.Proxy);
        TEdit& host = Text("Адрес:", settings.Host).SetMaxLength(8);
        // The button belongs to the row just added and is disabled along with it by EnableWhen.
        // The lambdas run long after the constructor, but they refer to controls of this form, not
        // to its locals.
        SideButton("...", [&] { host.SetText("local"); });
        EnableWhen(host, [&] { return proxy.Checked(); });
        Password("Ключ:", settings.Key).SetUpperCase();
        EndGroup();
        Memo("Коды карт:", settings.Cards);
        Button("PIN-пад...", [] { ShowMessageOk("Подключен"); });
        SameLine();
        Button("&Сбой", [] { throw std::runtime_error("сбой"); });
        FooterButton("Тест", {});
    }
};

TEST_F(Rows, LoadOnShowAndStoreOnOkAlone) {
    Settings settings;
    // The key is already in capitals here although Settings holds it in small letters, so the
    // conversion happens on loading too.
    const Dialog::Fields shown{{"Генерировать финансовый отчет:", "1"},
                               {"Кодовая страница:", "Dos 866"},
                               {"Скорость:", "9600 бод"},
                               {"Через посредника", "0"},
                               {"Адрес:", "bank"},
                               {"Ключ:", "SECRET"},
                               {"Коды карт:", "4\r\n5"}};
    Dialog::Fields fields;
    op.Expect("Параметры АС").ReadAll(fields).ChangeAll().Press("Отмена");
    EXPECT_EQ(SettingsForm(settings).ShowModal(), IDCANCEL);
    EXPECT_EQ(fields, shown);
    EXPECT_EQ(settings, Settings{});

    // ChangeAll also ticks the proxy box, which enables the address. Only eight of the ten digits
    // fit, hence 01234567.
    op.Expect("Параметры АС").ChangeAll().Press("PIN-пад...").Set("Адрес:", "0123456789").Press("OK");
    op.Expect("Подключен").Press("OK");
    EXPECT_EQ(SettingsForm(settings).ShowModal(), IDOK);
    EXPECT_EQ(settings, (Settings{false, true, 0, 1200, "01234567", "2A", "3A"}));
}

TEST_F(Rows, FollowChangesAndMayRefuseOk) {
    // 300 is not in the speed list, so the row shows nothing selected.
    Settings settings{.Speed = 300};
    SettingsForm form(settings);
    int changes = 0;
    form.OnChange = [&] { ++changes; };
    // The first OK comes before any change and is refused, so the form stays open and nothing is
    // stored. Loading the fields must not count as a change, or this would pass at once.
    form.OnValidate = [&] { return changes > 0; };
    op.Expect("Параметры АС")
        .Check("Скорость:", "")
        .Press("OK")
        .Do([&](const Dialog& dialog) {
            EXPECT_FALSE(dialog.Enabled("Адрес:") || dialog.Enabled("..."));
            EXPECT_EQ(settings.Speed, 300);
        })
        .Tick("Через посредника")
        .Press("...", "Адрес:")
        .Press("OK");
    EXPECT_EQ(form.ShowModal(), IDOK);
    // Ticking the box is one change, and the text set by the side button is the other.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(settings.Host, "local");
    // Untouched, a value that the list lacks is kept.
    EXPECT_EQ(settings.Speed, 300);
}

TEST_F(Rows, AHandlersFailureEndsTheFormUnlessItIsShown) {
    Settings settings;
    SettingsForm form(settings);
    op.Expect("Параметры АС").Press("Сбой");
    EXPECT_THAT([&] { form.ShowModal(); }, Raises("сбой"));

    // The failure now appears in a box of its own, which needs the second script, and the form
    // goes on to its OK.
    form.ShowsFailures = true;
    op.Expect("Параметры АС").Press("Сбой").Press("OK");
    op.Expect("сбой").Press("OK");
    EXPECT_EQ(form.ShowModal(), IDOK);
}

// Requires a window no larger than the screen, with each control inside the frame and none
// overlapping another. The two compared fields must share a left edge although only one of them is
// inside the group.
void ExpectTidy(const Dialog& dialog) {
    const RECT frame = RectOf(dialog.Handle());
    EXPECT_LE(frame.right - frame.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(frame.bottom - frame.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(RectOf(dialog.Control("Кодовая страница:")).left, RectOf(dialog.Control("Ключ:")).left);
    std::vector<RECT> taken;
    for (HWND child = GetWindow(dialog.Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string text = Dialog(child).Caption();
        // The group box surrounds its rows, so an overlap with it is intended.
        if (text == "Связь") continue;
        RECT area = RectOf(child), common;
        // The common part equals the control's own area only if the control lies wholly within the
        // frame.
        EXPECT_TRUE(IntersectRect(&common, &area, &frame) && EqualRect(&common, &area)) << text;
        // Comparing with the earlier controls alone covers each pair once.
        for (const RECT& other : taken) EXPECT_FALSE(IntersectRect(&common, &area, &other)) << text;
        taken.push_back(area);
    }
}

TEST_F(Rows, FitTheirTextsAndTheScreenInAnyFont) {
    Settings settings;
    int width = 0;
    // The fonts run from small to large, so each form must come out wider than the one before. The
    // last asks for a face that does not exist, at a size where the screen becomes the limit.
    for (const TFont& font : {TFont{}, TFont{.Size = 14}, TFont{"Нет такого", 99, TFont::kBold}}) {
        DialogFont() = font;
        SettingsForm form(settings);
        op.Expect("Параметры АС").Do(ExpectTidy).Close();
        form.ShowModal();
        EXPECT_GT(form.Size().cx, width);
        width = form.Size().cx;
    }
}

TEST_F(Rows, ServeAsAPageAndSurviveTheirParent) {
    Settings settings;
    SettingsForm page(settings, TFormStyle::Page);
    const SIZE size = page.ScaleFormToDialogFont();
    // The page gets 100 more than its own width, and the memo has to stretch into it.
    page.ShowIn(host.Get(), {0, 0, size.cx + 100, size.cy});
    const Dialog dialog(host.Get());
    EXPECT_FALSE(dialog.Has("OK"));
    EXPECT_GT(RectOf(dialog.Control("Коды карт:")).right, size.cx);
    dialog.Choose("Скорость:", "1200 бод");
    // A page has no OK button, so whoever shows it must call Store.
    page.Store();
    EXPECT_EQ(settings.Speed, 1200);

    // No ShowModal is running that could pass the exception on, so a page shows the failure even
    // though ShowsFailures was not set.
    op.Expect("сбой").Press("OK");
    dialog.Press("Сбой");
    // Destroying the host destroys the page's window with it. The page object lives on and must
    // drop its handle, since using it later would reach a dead window.
    host.Reset();
    EXPECT_EQ(page.Handle(), nullptr);
}

TEST_F(Rows, ShowOneOfTwoAndStoreTheHiddenToo) {
    struct Rewards {
        bool Fixed = true;
        int Single = 5, Small = 3, Large = 4, Kind = 1;
    } rewards;
    TRowForm form("Вознаграждение");
    TCheckBox& fixed = form.Check("Фиксированная сумма", rewards.Fixed);
    TKmxIntNumberEdit& single = form.Number({}, rewards.Single, 1, 99);
    TLabel& shared = form.Add<TLabel>("Вознаграждение агента:");
    // One label serves both single and the pair of numbers, which take turns in the place beside
    // it.
    form.ShareLabelPlace(shared);
    form.ShowWhen(single, [&] { return !fixed.Checked(); });
    std::vector<TControl*> others;
    for (auto [caption, value] : {std::pair{"1000", &rewards.Small}, {"3000", &rewards.Large}}) {
        form.SameLine();
        others.push_back(&form.Number(caption, *value, 1, 99));
        form.ShowWhen(*others.back(), [&] { return fixed.Checked(); });
    }
    TComboBox& kind = form.Choice("Способ:", {"по карте", "по комнате"}, rewards.Kind);
    // Never shown, yet bound like the others, so OK must write back its 1 and not a blank choice.
    form.ShowWhen(kind, [] { return false; });

    const auto shown = [](const TControl* control) { return IsWindowVisible(control->Handle()) != FALSE; };
    int firstLeft = 0;
    op.Expect("Вознаграждение")
        .Do([&](const Dialog& dialog) {
            EXPECT_TRUE(shown(&shared) && shown(others[0]) && shown(others[1]));
            // A hidden control takes its own caption with it, while the shared label stays.
            EXPECT_FALSE(shown(&single) || shown(&kind) || dialog.Has("Способ:"));
            firstLeft = RectOf(FindWindowExA(dialog.Handle(), nullptr, "Static", "1000")).left;
            EXPECT_GT(firstLeft, RectOf(shared.Handle()).right);
        })
        .Tick("Фиксированная сумма", false)
        .Do([&](const Dialog& dialog) {
            EXPECT_TRUE(shown(&single) && shown(&shared));
            EXPECT_FALSE(shown(others[0]) || shown(others[1]) || dialog.Has("1000"));
            // Where the first of the others stood: a hidden control leaves no gap.
            EXPECT_EQ(RectOf(single.Handle()).left, firstLeft);
        })
        .Set("Вознаграждение агента:", "7")
        .Press("OK");
    EXPECT_EQ(form.ShowModal(), IDOK);
    EXPECT_FALSE(rewards.Fixed);
    // The hidden ones hold what they showed, so OK keeps it.
    EXPECT_THAT(std::tie(rewards.Single, rewards.Small, rewards.Large, rewards.Kind), testing::FieldsAre(7, 3, 4, 1));
}

TEST_F(Rows, BrowseForFoldersFilesAndSymbols) {
    std::string folder = "C:\\windows", file, cut = "\f";
    TRowForm form("Пути");
    form.Folder("Каталог:", folder, "Каталог АС");
    form.File("Файл:", file);
    form.Symbol("Символ:", cut);
    // The symbol is first cleared with X and then chosen again. The scripts below answer the three
    // inner dialogs in the order in which this one opens them.
    op.Expect("Пути")
        .Press("...", "Каталог:")
        .Press("...", "Файл:")
        .Check("Символ:", "#12 (FF) ")
        .Press("X")
        .Check("Символ:", "")
        .Press("...", "Символ:")
        .Press("OK");
    op.Expect("Каталог АС").Press("OK");
    op.Expect("").Set("", TestFolder() + "bank.cer").Key(VK_RETURN);
    op.Expect("Выберите символ").Press("OK");
    EXPECT_EQ(form.ShowModal(), IDOK);
    // The chosen folder is given a closing backslash.
    EXPECT_EQ(folder, "C:\\windows\\");
    EXPECT_EQ(file, TestFolder() + "bank.cer");
    // The symbol list starts at NUL, which is stored as a string of one zero character and so
    // differs from the empty string of a cleared row.
    EXPECT_EQ(cut, std::string(1, '\0'));
}

TEST_F(Rows, FontsAreLookedUpChosenAndDescribed) {
    EXPECT_TRUE(IsFontInstalled("liberation SANS"));
    EXPECT_FALSE(IsFontInstalled("Нет такого") || IsFontInstalled(""));
    op.Expect("").Press("OK");
    // Style 15 has all four styles set, and the description names each of them.
    const auto font = BrowseForFont({"Liberation Sans", 14, 15});
    EXPECT_EQ(FontDescription(font.value()), "Liberation Sans, 14, жирный, наклонный, подчеркнутый, зачеркнутый");
}

TEST_F(RowsFocus, TabWalksTheRowsInOrder) {
    Settings settings;
    // One script is extended through this reference, with a focus check and a Tab for each name.
    // The address and its side button are left out because they are disabled while the proxy box
    // is clear.
    auto& step = op.Expect("Параметры АС");
    for (const char* name : {"Генерировать финансовый отчет:", "Кодовая страница:", "Скорость:", "Через посредника",
                             "Ключ:", "Коды карт:", "PIN-пад...", "Сбой", "Тест", "OK", "Отмена"}) {
        // The check runs only inside ShowModal, after the loop has ended, so name has to be
        // captured by value.
        step.Do([=](const Dialog& dialog) { EXPECT_EQ(GetFocus(), dialog.Control(name)) << name; }).Key(VK_TAB);
    }
    // The last Tab wraps from Cancel to the first row, where Enter presses the default button, OK.
    step.Key(VK_RETURN);
    EXPECT_EQ(SettingsForm(settings).ShowModal(), IDOK);
}

TEST_F(ScriptedOperator, FailsTheTestWithoutHanging) {
    // An unexpected dialog must be closed and reported with its text, or the blocked call would
    // hang the whole run. The macro also demands exactly one failure.
    EXPECT_NONFATAL_FAILURE(ShowMessageOk("Surprise"), "Surprise");
    EXPECT_NONFATAL_FAILURE(MessageBoxModal("Question", MB_YESNO), "Question");
    op.Expect("Text").Press("Missing");
    EXPECT_NONFATAL_FAILURE(ShowMessageOk("Text"), "Missing");
    // A dialog that never appears is noticed only by Verify, as nothing blocks on it.
    op.Expect("Never");
    EXPECT_NONFATAL_FAILURE(op.Verify(), "Never");
    // The first OK closes the box, so the second step can no longer run and has to be reported as
    // undone.
    op.Expect("Text").Press("OK").Press("OK");
    EXPECT_NONFATAL_FAILURE((ShowMessageOk("Text"), op.Verify()), "undone");
}

}  // namespace
