// The settings page, in a frame of the test's own and in the system's, and the About box.
#include <windows.h>

#include <dlgs.h>
#include <ocidl.h>

#include "ActiveX/host/fmuAbout.h"
#include "common/KmxFileUtils.h"
#include "common/KmxRegistry.h"
#include "common/rtl/ComServer.h"
#include "common/rtl/Paths.h"
#include "common/rtl/ScopeExit.h"
#include "common/ui/Window.h"
#include "tests/ActiveX/host/Registration.h"
#include "tests/support/Driver.h"
#include "tests/support/HostInterruptions.h"
#include "tests/support/HostTimer.h"

using namespace testing;

namespace {

// The class Open asks the library's module to create, so it must equal the identifier under which
// the module knows the settings page.
constexpr CLSID kPageID = {0xF2804C5A, 0x7274, 0x4EDB, {0x94, 0x1D, 0x7F, 0x3C, 0x86, 0x8F, 0xAB, 0xEB}};

// Captions by which the form finds a control and under which ReadAll reports its value, so they
// must match the page's text exactly.
constexpr char kDevices[] = "Наименование:";
constexpr char kProtocols[] = "Тип АС:";
constexpr char kPathAC[] = "Каталог обмена с АС:";
constexpr char kPathDB[] = "Каталог внутренней БД:";
constexpr char kTimeout[] = "Время ожидания АС, сек.:";
constexpr char kTracks[] = "Формат магнитной полосы:";
constexpr char kOverride[] = "Указать ID кассы";
constexpr char kSignature[] = "Идентификация по подписи";
constexpr char kPIN[] = "Идентификация по пин-коду";
constexpr char kKeyboard[] = "Клавиатурный ввод карты";
constexpr char kFont[] = "Шрифт диалогов:";

// Entries of the protocol list. Choosing kOther makes the driver's Protocol property read
// kOtherID.
constexpr char kABG[] = "ABG-совместимые";
constexpr char kOther[] = "Сбербанк";
constexpr int kOtherID = 3;

// Stands in for the frame's side of the page. It keeps the last status reported and the keys
// offered to it. Status starts at 0, which is neither PROPPAGESTATUS_DIRTY nor
// PROPPAGESTATUS_CLEAN, so a test can tell that nothing has been reported yet.
struct Site : TImplements<TComObject, IPropertyPageSite> {
    STDMETHODIMP OnStatusChange(DWORD flags) override {
        Status = flags;
        return S_OK;
    }
    STDMETHODIMP GetLocaleID(LCID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    // S_OK tells the page that the frame has used the key, S_FALSE that the page must deal with it
    // itself. The key is recorded in both cases.
    STDMETHODIMP TranslateAccelerator(MSG* message) override {
        Keys.push_back(message->wParam);
        return TakesKeys ? S_OK : S_FALSE;
    }

    DWORD Status = 0;
    bool TakesKeys = true;
    std::vector<WPARAM> Keys;
};

class Page : public Test {
protected:
    // Runs before the members are destroyed, so the page is deactivated while its frame window,
    // site and driver still exist, even when a test stopped at a failed assertion.
    ~Page() override { Close(); }

    // Goes through the steps in the order a property frame uses: the site first, then the object,
    // then the size, and activation last. The frame window starts with no size and is grown here
    // to what the page asks for.
    void Open() {
        page = QueryAs<IPropertyPage>(driver.Module().Create(kPageID).Get(), IID_IPropertyPage);
        IUnknown* object = driver.Object();
        PROPPAGEINFO info{};
        ASSERT_EQ(page->SetPageSite(site.Get()), S_OK);
        ASSERT_EQ(page->SetObjects(1, &object), S_OK);
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        // The page allocates the title for its caller, who has to free it.
        CoTaskMemFree(info.pszTitle);
        const RECT area{0, 0, info.size.cx, info.size.cy};
        MoveWindow(frame.Get(), 0, 0, area.right, area.bottom, TRUE);
        ASSERT_EQ(page->Activate(frame.Get(), &area, TRUE), S_OK);
    }

    // Closes without Apply, as Cancel does, so whatever the driver holds afterwards is what
    // cancelling leaves. A null page means it is already closed; that lets a test call this itself
    // before the destructor does, or open the page again.
    void Close() {
        if (!page) return;
        EXPECT_EQ(page->Deactivate(), S_OK);
        EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
        page.Reset();
    }

    // Picks a protocol and makes the list believe it lost the focus, which is when the page passes
    // the protocol to the driver without waiting for Apply. The loop then dispatches what is
    // waiting in the message queue, so posted work is finished before the test looks at the
    // driver.
    void ChooseProtocolAndLeave(std::string_view name) {
        form.Choose(kProtocols, name);
        SendMessageA(form.Control(kProtocols), WM_KILLFOCUS, reinterpret_cast<WPARAM>(form.Control(kDevices)), 0);
        for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&message);
    }

    // As a frame offers a key to its page.
    HRESULT Key(HWND target, int virtualKey) {
        // The message goes straight to the page, not through the queue. The result is S_OK if the
        // key was used and S_FALSE if it was left to the caller.
        MSG message{target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1};
        return page->TranslateAccelerator(&message);
    }

    // It follows its check box and its label.
    HWND TerminalEdit() const {
        // From the track format field the sibling order is check box, label, edit, hence three
        // steps. Hidden siblings count as well, so this works whichever of the two captions the
        // protocol shows.
        HWND window = form.Control(kTracks);
        for (int step = 0; step < 3; ++step) window = GetWindow(window, GW_HWNDNEXT);
        return window;
    }

    Driver driver{0, {{"CodePage", "0"}, {"CancelTrans", "1"}}};
    Operator& op = driver.Operator;
    // Must be declared before form, which takes its handle on construction.
    TOwner<HWND, DestroyWindow> frame{
        CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)};
    const Dialog form{frame.Get()};
    TComPtr<Site> site = CreateComObject<Site>();
    TComPtr<IPropertyPage> page;
};

using PageFocus = Page;

TEST_F(Page, ShowsTheDeviceAndAppliesEveryField) {
    Open();
    // The match covers the whole page, so a missing or an extra control fails it. The check box
    // and the edit for the terminal number share one caption; the second is reported with #2 and
    // holds 1.
    EXPECT_THAT(form.ReadAll(),
                UnorderedElementsAre(Pair(kDevices, "Без названия"), Pair("Логический номер:", "1"),
                                     Pair(kProtocols, kABG), Pair(kPathAC, driver.PathAC()),
                                     Pair(kPathDB, driver.PathDB()), Pair(kTimeout, "300"), Pair(kTracks, "%^^?;?+?"),
                                     Pair(kOverride, "0"), Pair("Указать ID кассы #2", "1"), Pair(kSignature, "1"),
                                     Pair(kPIN, "1"), Pair(kKeyboard, "0"), Pair(kFont, "MS Sans Serif, 8")));
    // Pins the number of protocols offered, so it changes whenever one is added to the list or
    // removed.
    EXPECT_EQ(form.Items(kProtocols).size(), 42u);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(site->Status, 0u);

    // The folders are swapped, so each new value equals the other's old one. Writing them one at a
    // time passes through a moment when both are the same, which must not be taken for a clash.
    form.Set(kPathAC, driver.PathDB());
    form.Set(kPathDB, driver.PathAC());
    form.Set(kTimeout, "45");
    // Nine characters go in and eight are expected to reach the driver, 12345678.
    form.Set(kTracks, "123456789");
    form.Tick(kOverride);
    form.Set(kOverride, "77");
    form.Tick(kPIN, false);
    form.Tick(kKeyboard);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(site->Status, PROPPAGESTATUS_DIRTY);
    // Editing marks the page dirty but leaves the driver at 300 until Apply.
    EXPECT_EQ(driver.GetInt("ResponseTimeout"), 300);

    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    const std::string applied = driver.GetText("DeviceSettings");
    // Other settings may be present too. EnableSignIdentif was not touched and must still be 1.
    EXPECT_THAT(
        TStringList(applied),
        IsSupersetOf<std::string>({"PathAC=" + driver.PathDB(), "PathDB=" + driver.PathAC(), "ResponseTimeout=45",
                                   "DataTracksFormat=12345678", "OverrideTerminalNumber=1", "IntTerminalNumber=77",
                                   "EnablePINIdentif=0", "EnableSignIdentif=1", "EnableKeyboardCardEntry=1"}));

    // Cancel goes back no further than the last apply.
    form.Tick(kSignature, false);
    Close();
    EXPECT_EQ(driver.GetText("DeviceSettings"), applied);
}

TEST_F(Page, ARefusedApplyKeepsTheFoldersAndCancelUndoesTheRest) {
    const std::string before = driver.GetText("DeviceSettings");
    Open();
    // Equal folders are refused before anything is written, so the settings are the same as before
    // the attempt.
    form.Set(kPathAC, "C:\\Same\\");
    form.Set(kPathDB, "C:\\Same\\");
    // The answer is arranged before the call that shows the box, because Apply does not return
    // until the box is closed.
    op.Expect("Каталог внутренней БД и каталог обмена с АС должны быть различны!").Press("OK");
    EXPECT_EQ(page->Apply(), E_FAIL);
    EXPECT_EQ(driver.GetText("DeviceSettings"), before);

    // The folders differ now, so Apply gets past them and fails on the track format. By then the
    // timeout of 45 is in the driver and stays there, while both folders read as before. Close
    // then restores the rest, which is why the last comparison is with the full earlier text.
    form.Set(kPathDB, driver.PathAC());
    form.Set(kTimeout, "45");
    form.Set(kTracks, "123");
    op.Expect("<DataTracksFormat>!").Press("OK");
    EXPECT_EQ(page->Apply(), E_FAIL);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(driver.GetText("PathAC"), driver.PathAC());
    EXPECT_EQ(driver.GetText("PathDB"), driver.PathDB());
    EXPECT_EQ(driver.GetInt("ResponseTimeout"), 45);
    Close();
    EXPECT_EQ(driver.GetText("DeviceSettings"), before);
}

TEST_F(Page, TheOldProtocolComesBackWithItsSettingsAndCounters) {
    TRegistry key;
    ASSERT_TRUE(key.OpenKey("Software\\Kelvor\\Remitra\\Device1", true));
    // A slip counter kept in the registry under the device. Trying another protocol, cancelling
    // and saving must leave it at 17.
    key.WriteInteger("SlipNumberSale", 17);
    const std::string before = driver.GetText("DeviceSettings");

    Open();
    ChooseProtocolAndLeave(kOther);
    EXPECT_EQ(driver.GetInt("Protocol"), kOtherID);
    Close();
    EXPECT_EQ(driver.GetText("DeviceSettings"), before);
    driver.Call("SaveDevicesSettings");
    EXPECT_EQ(key.ReadInteger("SlipNumberSale"), 17);

    // Also when the operator goes back to it in the list.
    Open();
    ChooseProtocolAndLeave(kOther);
    // This time the list is not left, so Apply itself has to bring the first protocol back, and
    // with it the settings it had before.
    form.Choose(kProtocols, kABG);
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(driver.GetText("DeviceSettings"), before);

    form.Choose(kProtocols, kOther);
    EXPECT_EQ(page->Apply(), S_OK);
    const std::string applied = driver.GetText("DeviceSettings");
    // The driver already holds the first protocol again when the page closes. Cancel must return
    // to kOther, the last one applied, and not to the one the page was opened with.
    ChooseProtocolAndLeave(kABG);
    Close();
    EXPECT_EQ(driver.GetInt("Protocol"), kOtherID);
    EXPECT_EQ(driver.GetText("DeviceSettings"), applied);
}

TEST_F(Page, ControlsFollowTheChosenProtocol) {
    Open();
    // Describes the page in one string: a digit for each control in the order listed, 1 if
    // enabled, then whether the terminal number has a check box or a plain label, then whether its
    // edit is enabled. So "11000010 label off" means both folders and keyboard entry enabled, a
    // label, and a disabled edit.
    const auto state = [&] {
        std::string flags;
        for (const char* name : {kPathAC, kPathDB, kTracks, kTimeout, kPIN, kSignature, kKeyboard, "Операторы..."}) {
            flags += form.Enabled(name) ? '1' : '0';
        }
        return flags + (form.Has(kOverride) ? " box" : "") + (form.Has("ID кассы:") ? " label" : "") +
               (IsWindowEnabled(TerminalEdit()) ? " on" : " off");
    };
    EXPECT_EQ(state(), "11111110 box off");
    EXPECT_TRUE(form.Enabled("Параметры АС..."));
    // With a check box the edit follows the tick, so the first row below expects it on. With a
    // label the tick does not decide: it stays set, yet the edit is on for one protocol and off
    // for the next two.
    form.Tick(kOverride);
    for (const auto& [name, expected] : {std::pair{"e-port: Приём платежей", "00010001 box on"},
                                         {"UCS EFTPOS", "11000000 label on"},
                                         {"ИМПЭКСБАНК", "00100000 label off"},
                                         {"Все в плюсе", "11000010 label off"}}) {
        form.Choose(kProtocols, name);
        EXPECT_EQ(state(), expected) << name;
    }
    EXPECT_FALSE(form.Enabled("Параметры АС..."));
}

TEST_F(Page, AddsRenamesSwitchesAndDeletesDevices) {
    Open();
    const HWND list = form.Control(kDevices);
    // The last remaining device cannot be deleted.
    op.Expect("Невозможно удалить устройство!").Press("OK");
    form.Press("X");

    op.Expect("Наименование устройства").Check("", "Без названия").Set("", "Вторая").Press("OK");
    Key(list, VK_INSERT);
    EXPECT_THAT(form.Items(kDevices), ElementsAre("Без названия", "Вторая"));
    EXPECT_EQ(form.Value("Логический номер:"), "2");

    // Opening the list applies to the device that is being left.
    form.Set(kTimeout, "45");
    // Sends the notification of an opening list by hand, without opening it. The 45 now belongs to
    // the second device, and the first still shows 300 when chosen.
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_DROPDOWN), 0);
    EXPECT_EQ(site->Status, PROPPAGESTATUS_CLEAN);
    form.Choose(kDevices, "Без названия");
    EXPECT_EQ(form.Value(kTimeout), "300");
    // Choosing another device counts as a change, so the page is dirty again right after that
    // apply.
    EXPECT_EQ(page->IsPageDirty(), S_OK);

    op.Expect("Наименование устройства").Set("", "Первая").Press("OK");
    form.Press("•");
    // A name of 256 characters is refused with a message naming DeviceName, and the device keeps
    // the name it had. The two expectations are listed in the order their windows appear.
    op.Expect("Наименование устройства").Check("", "Первая").Set("", std::string(256, 'x')).Press("OK");
    op.Expect("DeviceName").Press("OK");
    Key(list, VK_SPACE);
    EXPECT_EQ(form.Value(kDevices), "Первая");

    Key(list, VK_DELETE);
    EXPECT_THAT(form.Items(kDevices), ElementsAre("Вторая"));
    // Closing without Apply does not bring the deleted device back. The second one is current and
    // keeps its 45, applied when the list was opened.
    Close();
    EXPECT_EQ(driver.GetText("CurrentDeviceName"), "Вторая");
    EXPECT_EQ(driver.GetInt("ResponseTimeout"), 45);
}

TEST_F(Page, AFullListRefusesADeviceAndRenamesNone) {
    // With 99 devices in the list the name is still asked for, and only then is the hundredth
    // refused. The typed name must not end up on the current device.
    driver.Set("DevicesSettings", "Count=99");
    Open();
    op.Expect("Наименование устройства").Set("", "Сотая").Press("OK");
    op.Expect("Невозможно добавить устройство!").Press("OK");
    form.Press("+");
    EXPECT_EQ(driver.GetText("CurrentDeviceName"), "Без названия");
}

TEST_F(Page, ButtonsOpenTheirWindows) {
    driver.Set({{"SlipHeader", "Магазин"}, {"DialogFontName", "Liberation Sans"}, {"DialogFontSize", 14}});
    Open();
    op.Expect("Параметры АС").Choose("Кодовая страница:", "Dos 866").Press("OK");
    form.Press("Параметры АС...");
    EXPECT_EQ(driver.ProtocolSettings().Value("CodePage"), "1");

    // The first visit is cancelled, and the second checks that its header was dropped. After OK
    // the footer is in the driver without Apply, and the page itself is not dirty.
    op.Expect("Слип").Set("Заголовок:", "Склад").Press("Cancel");
    form.Press("Слип...");
    op.Expect("Слип").Check("Заголовок:", "Магазин").Set("Подвал:", "Спасибо\r\nза покупку").Press("OK");
    form.Press("Слип...");
    EXPECT_EQ(driver.GetText("SlipHeader"), "Магазин");
    EXPECT_EQ(driver.GetText("SlipFooter"), "Спасибо\r\nза покупку");

    op.Expect("О программе")
        .CheckText("Драйвер платёжных систем\r\n")
        .Do([](const Dialog& about) {
            EXPECT_THAT(about.Items(), ElementsAre("Драйвер:                        1.0.0.0"));
        })
        .Press("OK");
    form.Press("О программе...");
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    // CheckDlgButton changes the box but sends no notification, so the click is sent too;
    // otherwise the font dialog would not take note of it. chx2 is its underline box, and
    // BN_CLICKED is 0, so the bare identifier serves as the whole WPARAM.
    const auto underline = [](const Dialog& fonts) {
        CheckDlgButton(fonts.Handle(), chx2, BST_CHECKED);
        SendMessageA(fonts.Handle(), WM_COMMAND, chx2, 0);
    };
    op.Expect("").Do(underline).Press("OK");
    form.Press("...", kFont);
    EXPECT_EQ(form.Value(kFont), "Liberation Sans, 14, подчеркнутый");
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(driver.GetInt("DialogFontStyle"), 4);
}

TEST_F(Page, OpensTheOperatorsOfAServicePaymentProtocol) {
    Open();
    // The list has to be left first, so that the driver already uses this protocol when the
    // operators' window opens.
    ChooseProtocolAndLeave("ОСМП: Приём платежей");
    // The add button opens the second window while the first is still up, so its OK waits until
    // the second has been answered.
    op.Expect("Операторы").Press("Добавить...").Press("OK");
    op.Expect("Свойства оператора").Press("OK");
    form.Press("Операторы...");
    EXPECT_EQ(driver.ProtocolSettings().Value("OperatorsCount"), "1");
}

TEST_F(Page, HidesTheFontFromTalvern) {
    // The page goes by the file name of the program it runs in. The test therefore copies its own
    // program under that name, in the same folder, and runs this one test there. The child finds
    // that its name equals the copy's and checks the page; the parent checks the child's exit
    // code.
    const std::string copy = GetModulePath() + "my_talvern.exe";
    if (GetModuleName(nullptr) == copy) {
        Open();
        // The two button captions must be next to each other, with no font line between them.
        EXPECT_THAT(form.Text(), AllOf(HasSubstr("Слип...\nО программе..."), Not(HasSubstr(kFont))));
        return;
    }
    ASSERT_TRUE(CopyFileA(GetModuleName(nullptr).c_str(), copy.c_str(), FALSE));
    // Deletes the copy however the rest of the test ends.
    const ScopeExit remove([&] { DeleteFileA(copy.c_str()); });
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(RunProgram(copy, "--gtest_filter=Page.HidesTheFontFromTalvern", true, SW_HIDE).Get(), &code);
    EXPECT_EQ(code, 0u);
}

// The alias gives this test a suite name of its own with the same fixture, so a filter can pick it
// apart from the others; it depends on the real keyboard focus.
TEST_F(PageFocus, KeysMoveInsideThePageAndThenGoToTheFrame) {
    Open();
    const HWND first = form.Control(kDevices), last = form.Control("О программе...");
    // With this style the dialog navigation of a surrounding window would step through the page's
    // controls by itself, past TranslateAccelerator.
    EXPECT_FALSE(GetWindowLongA(GetParent(first), GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    // Sets the key state of this thread, where 0x80 marks a key as down. The zeroed array releases
    // all other keys.
    const auto holdShift = [](bool held) {
        BYTE keys[256]{};
        keys[VK_SHIFT] = held ? 0x80 : 0;
        SetKeyboardState(keys);
    };

    // A Tab that comes from outside the page enters it at the first control, and with Shift at the
    // last.
    EXPECT_EQ(Key(frame.Get(), VK_TAB), S_OK);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(Key(first, VK_TAB), S_OK);
    EXPECT_EQ(GetFocus(), form.Control(kProtocols));
    EXPECT_THAT(site->Keys, IsEmpty());

    holdShift(true);
    Key(frame.Get(), VK_TAB);
    EXPECT_EQ(GetFocus(), last);
    Key(first, VK_TAB);
    holdShift(false);
    Key(last, VK_TAB);
    Key(form.Control(kTracks), VK_RETURN);
    Key(first, VK_ESCAPE);
    // In order: Shift+Tab off the first control, Tab off the last, Enter in a field and Escape.
    // Moves into the page or within it were not offered to the frame.
    EXPECT_THAT(site->Keys, ElementsAre(VK_TAB, VK_TAB, VK_RETURN, VK_ESCAPE));

    // When the frame declines, Tab wraps round from the last control to the first, and Escape is
    // handed back to the caller as unused.
    site->TakesKeys = false;
    Key(last, VK_TAB);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(Key(first, VK_ESCAPE), S_FALSE);
    EXPECT_EQ(Key(frame.Get(), VK_RETURN), S_FALSE);

    // Escape first closes an open list and counts as used. Enter on a button presses it, which
    // opens the About box here.
    SendMessageA(first, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(Key(first, VK_ESCAPE), S_OK);
    EXPECT_FALSE(SendMessageA(first, CB_GETDROPPEDSTATE, 0, 0));
    op.Expect("О программе").Key(VK_ESCAPE);
    EXPECT_EQ(Key(last, VK_RETURN), S_OK);
}

TEST(PropertyFrame, ShowPropertiesOpensTheRegisteredPage) {
    // Comes before the driver, so the driver is gone by the time the library is unregistered.
    const Registration registration;
    Driver driver;
    driver.Operator.Expect("")
        .Check(kPathAC, "C:\\Temp\\")
        .Do([](const Dialog& frame) {
            // The field's parent is the page's own window, and the parent of that is the area the
            // frame gives it. The delete button must end inside that area, or the page would be
            // cut off on the right.
            const Dialog page(GetParent(frame.Control(kPathAC)));
            EXPECT_EQ(page.Caption(), "Драйвер платёжных систем 1.0.0.0: настройка свойств");
            RECT whole{}, button{};
            GetWindowRect(GetParent(page.Handle()), &whole);
            GetWindowRect(page.Control("X"), &button);
            EXPECT_LT(button.right, whole.right);
        })
        .Set(kTimeout, "45")
        .Close();
    EXPECT_EQ(driver.Call("ShowProperties"), 0);
    // The window was closed after typing 45, without applying it.
    EXPECT_EQ(driver.GetInt("ResponseTimeout"), 300);
}

// The frame that ShowProperties holds lets its own page work on the driver, and keeps the host's timers out.
TEST(PropertyFrame, ThePageWorksOnTheDriverWhileTheHostsTimersAreRefused) {
    const Registration registration;
    Driver driver;
    const int devices = driver.GetInt("DeviceCount");
    std::vector<std::pair<std::string, int>> calls;
    // Fires while ShowProperties is waiting, and the check for an empty list keeps the recorded
    // results from being replaced by a later round. calls is declared first because the callback
    // refers to it.
    const HostTimer timer(50, [&] {
        if (calls.empty()) calls = InterruptDriver(driver);
    });
    // The new device is not asked for until the timer's calls have been made, so they are certain
    // to happen while the frame is open.
    driver.Operator.Expect("").WaitUntil([&] { return !calls.empty(); }).Press("+").Close();
    driver.Operator.Expect("Наименование устройства").Set("", "Вторая").Press("OK");
    EXPECT_EQ(driver.Call("ShowProperties"), 0);
    ExpectAllRefused(calls);
    EXPECT_EQ(driver.GetInt("DeviceCount"), devices + 1);
    EXPECT_EQ(driver.GetText("CurrentDeviceName"), "Вторая");
}

TEST(About, NamesOnlyAHostOfTheSameMaker) {
    // GetModuleHandle finds only modules that are already loaded, so the library has to be held
    // here. The system module is loaded too but gives an empty line.
    const Library library;
    EXPECT_EQ(HostVersionLine(GetModuleHandleA(Library::Path().c_str())), "Драйвер платёжных систем:       1.0.0.0");
    EXPECT_EQ(HostVersionLine(GetModuleHandleA("kernel32.dll")), "");
}

TEST(About, FitsTheTitleAndTheListWithinItsLimits) {
    Operator op;
    struct Heights {
        LONG Client, Title, List;
    };
    // Shows the box and measures it from inside the expectation, while ShowAboutBox is still
    // waiting; heights is therefore filled before the return. The title is found as the child
    // window whose text is the title.
    const auto measure = [&](const std::string& title, int size, int lines) {
        Heights heights{};
        op.Expect("О программе")
            .Do([&](const Dialog& about) {
                RECT client{};
                GetClientRect(about.Handle(), &client);
                heights = {client.bottom, WindowSize(FindWindowExA(about.Handle(), nullptr, nullptr, title.c_str())).cy,
                           WindowSize(about.Control("")).cy};
            })
            .Press("OK");
        ShowAboutBox(title, TFont{"Liberation Sans", size}, std::vector<std::string>(lines, "1.0"));
        return heights;
    };
    // The second title line adds 24 to the title, yet the window stays at 283. Fifty list lines
    // take it to 453, and a title of four lines at size 48 gets no further: it is held under 4 *
    // 69 * 3 / 2 = 414, and the list shrinks to 40.
    EXPECT_THAT(measure("A", 8, 1), FieldsAre(283, 24, Ge(40)));
    EXPECT_THAT(measure("A\r\nB", 8, 1), FieldsAre(283, 48, Ge(40)));
    EXPECT_THAT(measure("A", 8, 50), FieldsAre(453, 24, Gt(250)));
    EXPECT_THAT(measure("A\r\nB\r\nC\r\nD", 48, 1), FieldsAre(453, Lt(4 * 69 * 3 / 2), 40));
}

}  // namespace
