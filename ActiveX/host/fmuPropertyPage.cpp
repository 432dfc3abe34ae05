/*
 * Shows the settings of the driver's current device and writes the operator's changes back by
 * member name. SetDriver reads the driver through Refresh into snapshot_ and values_; the rows
 * edit values_, and UpdateObject stores the rows and sends them with WriteValues. Some edits, such
 * as a new protocol or device name, reach the driver before that, so snapshot_ keeps the state to
 * which SetDriver returns a driver with unapplied changes. Checked writes turn a bad ResultCode
 * into an exception.
 */
#include "ActiveX/host/fmuPropertyPage.h"

#include "ActiveX/base/untResultCodes.h"
#include "ActiveX/devices/untProtocolsList.h"
#include "ActiveX/host/fmuAbout.h"
#include "ActiveX/host/fmuSlip.h"
#include "common/KmxFileUtils.h"
#include "common/KmxSysInfo.h"
#include "common/rtl/Paths.h"
#include "common/rtl/Text.h"
#include "common/ui/KmxInputDialogs.h"
#include "common/ui/KmxMessageBox.h"
#include "common/ui/SystemDialogs.h"

namespace {

// The page posts these to itself, so that the work waits until the current event has been dealt
// with.
constexpr UINT kProtocolListLeft = WM_APP;
constexpr UINT kShown = WM_APP + 1;
constexpr int kProtocolRows = 27;
// In pixels at the standard font.
constexpr int kProtocolDropDownWidth = 270;
constexpr int kSpareWidth = 130;
constexpr char kDeviceNamePrompt[] = "Наименование устройства";

// Only the file name of the running program is searched, in upper case, so neither the folder nor
// the case of the letters matters.
bool IsHostTalvern() {
    return AnsiUpperCase(ExtractFileName(GetModuleName(nullptr))).find("TALVERN") != std::string::npos;
}

// Takes the width that there is: the frame, not the longest name, decides how wide the page is.
class TFittingList : public TComboBox {
public:
    using TComboBox::TComboBox;

    SIZE PreferredSize() const override { return {0, Size().cy}; }
};

}  // namespace

// The row pointers have no initial value and are set by the Add...Row methods. UpdateControls uses
// several of them, so it must not run before all the rows exist.
TfrmPropertyPage::TfrmPropertyPage()
    : TRowForm("Драйвер платёжных систем " + GetModuleFileVersion(ThisModule()) + ": настройка свойств",
               TFormStyle::Page) {
    Group("Текущая система");
    AddDeviceRows();
    Group("Параметры текущей системы");
    AddSettingsRows();
    EndGroup();
    AddFontRow();
    FooterButton("О программе...", [this] { ShowDriverAbout(driver_.Object(), Font); });
    // There is nothing to store here; the loading half matters, as what is visible and enabled
    // depends on the loaded values.
    Bind([this] { UpdateControls(); }, {});
    OnChange = [this] { MarkModified(); };
}

SIZE TfrmPropertyPage::WantedSize() {
    const SIZE least = ScaleFormToDialogFont();
    return {least.cx + Scale(kSpareWidth), least.cy};
}

// The rows

void TfrmPropertyPage::AddDeviceRows() {
    devices_ = &Row<TFittingList>("Наименование:");
    // Pending changes are applied before another device can be chosen, because SelectDevice ends
    // in Refresh, which overwrites values_.
    devices_->OnDropDown = [this] { UpdateObject(); };
    devices_->OnChange = [this] { SelectDevice(); };
    devices_->OnExit = [this] {
        // Without a driver or a listed device there is nothing to rename, and looking up the list
        // item would throw.
        if (driver_ && devices_->Count() > 0) RenameCurrentDevice(ListedDeviceName());
    };
    devices_->OnKeyDown = [this](int virtualKey) { return DeviceKeyDown(virtualKey); };

    const auto flatButton = [this](std::string_view caption, int fontStyle, TNotifyEvent onClick) {
        TButton& button = SideButton(caption, std::move(onClick));
        button.SetStyle(BS_FLAT);
        // The list has a key for each of them.
        button.SetStyle(WS_TABSTOP, false);
        button.AdjustFont = [fontStyle](TFont& font) { font = {"Arial Black", font.Size, fontStyle}; };
        return &button;
    };
    flatButton("+", TFont::kBold, [this] { AddDevice(); });
    rename_ = flatButton("?", 0, [this] { AskDeviceName(); });
    flatButton("X", 0, [this] { DeleteDevice(); });

    deviceNumber_ = &Row<TEdit>("Логический номер:", ES_READONLY);
    deviceNumber_->Columns = 4;
    deviceNumber_->GrowsWide = false;
    deviceNumber_->SetStyle(WS_TABSTOP, false);
}

void TfrmPropertyPage::AddSettingsRows() {
    protocols_ = &Row<TFittingList>("Тип АС:");
    Bind([this] { ComboSelectObject(*protocols_, values_.Protocol); },
         [this] { values_.Protocol = ComboSelectedObject(*protocols_); });
    // Each item carries its protocol's ID, so selection goes by ID and does not depend on the
    // order of the catalogue.
    for (const TProtocolEntry& entry : ProtocolCatalogue) protocols_->Add(entry.Name, entry.ProtocolID);
    protocols_->DropDownCount = kProtocolRows;
    protocols_->OnDropDown = [this] { SetComboDropDownWidth(*protocols_, Scale(kProtocolDropDownWidth)); };
    // The write may end in a message box, which must not open in the middle of a change of focus.
    protocols_->OnExit = [this] { PostMessageA(Handle(), kProtocolListLeft, 0, 0); };

    EnableFor(Folder("Каталог обмена с АС:", values_.PathAC, "Каталог АС"), kUsesPaths);
    EnableFor(Folder("Каталог внутренней БД:", values_.PathDB, "Каталог БД"), kUsesPaths);
    TKmxIntNumberEdit& timeout = Number("Время ожидания АС, сек.:", values_.ResponseTimeout, 1, 999);
    timeout.SetUpDownButtons();
    EnableFor(timeout, kUsesTimeout);
    EnableFor(Text("Формат магнитной полосы:", values_.DataTracksFormat).SetMaxLength(8), kUsesTracksFormat);
    AddTerminalRow();
    EnableFor(Check("Идентификация по подписи", values_.EnableSignIdentif), kUsesIdentification);
    EnableFor(Check("Идентификация по пин-коду", values_.EnablePINIdentif), kUsesIdentification);
    EnableFor(Check("Клавиатурный ввод карты", values_.EnableKeyboardCardEntry), kUsesKeyboardEntry);

    // The method takes no argument, so the driver can go only by the protocol it holds. That is
    // why leaving the protocol list has to write the choice without waiting for UpdateObject.
    EnableWhen(Button("Параметры АС...", [this] { Run("ShowPropertiesProtocol"); }),
               [this] { return SelectedProtocol().FormClass != nullptr; });
    SameLine();
    EnableFor(Button("Операторы...", [this] { Run("ShowPropertiesOperators"); }), kUsesOperators);
    SameLine();
    Button("Слип...", [this] { EditSlip(); });
}

// The label and the check box share one place beside the number, and UpdateControls shows one of
// them. The number can be edited in mode Device, or in DeviceWhenOverridden while the box is
// checked; in other modes it is disabled.
void TfrmPropertyPage::AddTerminalRow() {
    TEdit& number = Text({}, values_.IntTerminalNumber);
    terminalLabel_ = &Add<TLabel>("ID кассы:");
    overrideTerminal_ = &Add<TCheckBox>("Указать ID кассы");
    ShareLabelPlace(*terminalLabel_);
    ShareLabelPlace(*overrideTerminal_);
    number.AddFollower(*terminalLabel_);
    Bind([this] { overrideTerminal_->SetChecked(values_.OverrideTerminalNumber); },
         [this] { values_.OverrideTerminalNumber = overrideTerminal_->Checked(); });
    EnableWhen(number, [this] {
        using enum TTerminalNumberMode;
        const TTerminalNumberMode mode = SelectedProtocol().TerminalNumberMode;
        return mode == Device || (mode == DeviceWhenOverridden && overrideTerminal_->Checked());
    });
}

void TfrmPropertyPage::AddFontRow() {
    fontText_ = &Row<TEdit>("Шрифт диалогов:", ES_READONLY);
    fontText_->SetStyle(WS_TABSTOP, false);
    SideButton("...", [this] {
        // A cancelled dialog leaves the font alone. The font is not bound to a row, so the change
        // has to be marked by hand, which also renews the text shown.
        if (const auto font = BrowseForFont(dialogFont_)) {
            dialogFont_ = *font;
            MarkModified();
        }
    });
    fontText_->SetVisible(!IsHostTalvern());
}

void TfrmPropertyPage::EnableFor(TControl& control, TProtocolUses use) {
    EnableWhen(control, [this, use] { return (SelectedProtocol().Uses & use) != 0; });
}

// Goes by the list and not by values_.Protocol, which changes only when the rows are stored, so
// the controls follow a new choice at once.
const TProtocolEntry& TfrmPropertyPage::SelectedProtocol() const {
    return FindProtocol(ComboSelectedObject(*protocols_));
}

void TfrmPropertyPage::UpdateControls() {
    // Set silently, because a change leads through OnChange to MarkModified, which calls this
    // method again.
    SetEditTextSilent(*fontText_, FontDescription(dialogFont_));
    const bool optional = SelectedProtocol().TerminalNumberMode == TTerminalNumberMode::DeviceWhenOverridden;
    overrideTerminal_->SetVisible(optional);
    terminalLabel_->SetVisible(!optional);
    UpdateEnabled();
}

// The listener is told at each call, even if the flag keeps its value.
void TfrmPropertyPage::SetModified(bool modified) {
    modified_ = modified;
    if (OnStatusChange) OnStatusChange();
}

void TfrmPropertyPage::MarkModified() {
    UpdateControls();
    SetModified(true);
}

void TfrmPropertyPage::DoShow() {
    TRowForm::DoShow();
    // Posted rather than called, so that KeepInsideParent runs after the showing has been handled.
    PostMessageA(Handle(), kShown, 0, 0);
}

// Wine's frame narrows the page's parent after it has placed the page, and does not tell.
void TfrmPropertyPage::KeepInsideParent() {
    const HWND parent = GetParent(Handle());
    RECT own{}, room{};
    GetWindowRect(Handle(), &own);
    // The rectangle is passed as two points and turned from screen into parent coordinates, so
    // that it can be compared with the client area.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&own), 2);
    GetClientRect(parent, &room);
    // A page 500 wide at the left edge of a parent 460 wide is cut to 460. If the two do not
    // overlap, the page stays where it is.
    if (IntersectRect(&room, &room, &own)) MoveTo(room);
}

LRESULT TfrmPropertyPage::WndProc(const TMessage& message) {
    if (message.Id == kShown) KeepInsideParent();
    // The message may arrive when SetDriver has already dropped the snapshot, without which
    // WriteProtocol would throw.
    if (message.Id == kProtocolListLeft && snapshot_) WriteProtocol(ComboSelectedObject(*protocols_));
    return TRowForm::WndProc(message);
}

// Writing to the driver

void TfrmPropertyPage::CheckDriverResult() const {
    // Codes from kResultOk upwards count as success; a lower one becomes an exception with the
    // driver's own description.
    if (driver_.Get("ResultCode").AsInteger() >= kResultOk) return;
    throw std::runtime_error(driver_.Get("ResultDescription").AsString() + "!");
}

// For writes whose refusal must stop the caller. ClearPaths and most of RestoreSnapshot use the
// bare Put, where a bad ResultCode does not hold up the next steps.
void TfrmPropertyPage::Write(std::string_view name, const TVariant& value) const {
    driver_.Put(name, value);
    CheckDriverResult();
}

void TfrmPropertyPage::Run(std::string_view method) const {
    driver_.Call(method);
    CheckDriverResult();
}

// With nothing modified it succeeds without touching the driver. After a refusal only the folders
// are put back here; modified_ stays set and snapshot_ stays old, so SetDriver can still undo the
// writes that went through.
bool TfrmPropertyPage::UpdateObject() {
    if (!modified_) return true;
    const TVariant pathAC = driver_.Get("PathAC"), pathDB = driver_.Get("PathDB");
    Store();
    ClearPaths();
    try {
        WriteValues();
    } catch (const std::exception& failure) {
        // Read before ClearPaths, whose writes may change the result code.
        const bool samePaths = driver_.Get("ResultCode").AsInteger() == kResultSamePaths;
        // Before the message, so that the driver is not left without its folders while that is read.
        ClearPaths();
        driver_.Put("PathDB", pathDB);
        driver_.Put("PathAC", pathAC);
        if (samePaths) {
            ShowMessageBox("Каталог внутренней БД и каталог обмена с АС должны быть различны!", MB_ICONSTOP);
        } else {
            ShowException(failure);
        }
        return false;
    }
    // Read back from the driver, so the new base for undoing is what it really holds.
    SnapshotValues();
    SetModified(false);
    return true;
}

// The driver keeps the two folders different at every moment, which would stand in the way of swapping them.
void TfrmPropertyPage::ClearPaths() const {
    // To swap DB=A, AC=B, writing DB=B at once would clash with AC. With these two placeholders in
    // between, DB=B and then AC=A both pass. They differ from each other and, being control
    // characters, cannot match a Windows folder.
    driver_.Put("PathDB", "\1");
    driver_.Put("PathAC", "\2");
}

// The first refused write throws, and the later ones are not made. Folders and timeout go before
// the protocol and the other device settings after it, as in RestoreSnapshot.
void TfrmPropertyPage::WriteValues() {
    Write("PathDB", values_.PathDB);
    Write("PathAC", values_.PathAC);
    Write("ResponseTimeout", values_.ResponseTimeout);
    WriteProtocol(values_.Protocol);
    Write("DataTracksFormat", values_.DataTracksFormat);
    Write("EnableKeyboardCardEntry", values_.EnableKeyboardCardEntry);
    Write("OverrideTerminalNumber", values_.OverrideTerminalNumber);
    Write("IntTerminalNumber", values_.IntTerminalNumber);
    Write("EnablePINIdentif", values_.EnablePINIdentif);
    Write("EnableSignIdentif", values_.EnableSignIdentif);
    // The name comes from the list, since no row is bound to values_.DeviceName.
    RenameCurrentDevice(ListedDeviceName());
    Write("DialogFontName", dialogFont_.Name);
    Write("DialogFontSize", dialogFont_.Size);
    Write("DialogFontStyle", dialogFont_.Style);
}

// A protocol that is merely set starts from its defaults. The snapshot's one comes back through the settings text,
// which gives it its own settings and the stored slip counters again.
void TfrmPropertyPage::WriteProtocol(int id) {
    const int current = driver_.Get("Protocol").AsInteger();
    // Needs a snapshot, as value() throws without one.
    const int original = snapshot_.value().Protocol;
    TStringList device(driver_.Get("DeviceSettings").AsString());
    // Saved again whenever the driver is still on the original protocol, so the latest own
    // settings are kept. Say the original is 3: going from 3 to 5 saves them and sets 5, from 5 to
    // 7 leaves them alone, and from 7 to 3 puts them back through DeviceSettings.
    if (current == original) protocolProps_ = device.Value("ProtocolProps").value_or("");
    if (current != original && id == original) {
        device.SetValue("Protocol", std::to_string(id));
        device.SetValue("ProtocolProps", protocolProps_);
        driver_.Put("DeviceSettings", device.Text());
    } else {
        driver_.Put("Protocol", id);
    }
    // The list does not stay on a protocol that the driver has refused.
    ComboSelectObject(*protocols_, driver_.Get("Protocol").AsInteger());
    UpdateControls();
    // Checked last, since a throw before this would leave the list and the controls out of step
    // with the driver.
    CheckDriverResult();
}

// Reading from it

void TfrmPropertyPage::SetDriver(TOleObject driver) {
    // The undoing must come before driver_ is replaced, because it writes to the previous driver.
    if (std::exchange(modified_, false) && snapshot_) RestoreSnapshot();
    // From here a protocol message still waiting in the queue finds no snapshot and writes nothing
    // to the new driver.
    snapshot_.reset();
    driver_ = TPageDriver(std::move(driver));
    try {
        if (driver_) Refresh();
    } catch (const std::exception& failure) {
        // With no device to show, one can still be added.
        ShowException(failure);
    }
}

void TfrmPropertyPage::Refresh() {
    rename_->SetText("•");
    // Comes before the snapshot, because it moves the driver through all its devices and then back
    // to the current one.
    RefreshDeviceList();
    SnapshotValues();
    values_ = *snapshot_;
    SetEditTextSilent(*deviceNumber_, driver_.Get("CurrentDeviceNumber").AsString());
    // The font is not in the snapshot and is read apart. It has to be there before Load, which
    // leads to UpdateControls showing it.
    dialogFont_ = {driver_.Get("DialogFontName").AsString(), driver_.Get("DialogFontSize").AsInteger(),
                   driver_.Get("DialogFontStyle").AsInteger()};
    Load();
}

// The driver gives the name of the current device only, so each is made current in turn. With
// three devices and index 1 current, the index goes 0, 1, 2 and back to 1. The list thus has the
// driver's order, on which SelectDevice relies.
void TfrmPropertyPage::RefreshDeviceList() {
    const int current = driver_.Get("CurrentDeviceIndex").AsInteger();
    std::vector<std::string> names(driver_.Get("DeviceCount").AsInteger());
    for (int index = 0; index < std::ssize(names); ++index) {
        driver_.Put("CurrentDeviceIndex", index);
        names[index] = driver_.Get("CurrentDeviceName").AsString();
    }
    driver_.Put("CurrentDeviceIndex", current);
    devices_->SetTexts(names);
    devices_->SetItemIndex(current);
}

void TfrmPropertyPage::SnapshotValues() {
    snapshot_ = TDeviceSettings{
        .DeviceName = driver_.Get("CurrentDeviceName").AsString(),
        .Protocol = driver_.Get("Protocol").AsInteger(),
        .PathDB = driver_.Get("PathDB").AsString(),
        .PathAC = driver_.Get("PathAC").AsString(),
        .ResponseTimeout = driver_.Get("ResponseTimeout").AsInteger(),
        .DataTracksFormat = driver_.Get("DataTracksFormat").AsString(),
        .EnableKeyboardCardEntry = driver_.Get("EnableKeyboardCardEntry").AsBool(),
        .EnablePINIdentif = driver_.Get("EnablePINIdentif").AsBool(),
        .EnableSignIdentif = driver_.Get("EnableSignIdentif").AsBool(),
        .OverrideTerminalNumber = driver_.Get("OverrideTerminalNumber").AsBool(),
        .IntTerminalNumber = driver_.Get("IntTerminalNumber").AsString(),
    };
}

void TfrmPropertyPage::RestoreSnapshot() {
    driver_.Put("PathDB", snapshot_->PathDB);
    driver_.Put("PathAC", snapshot_->PathAC);
    driver_.Put("ResponseTimeout", snapshot_->ResponseTimeout);
    try {
        // Through WriteProtocol and not a bare Put, so that the original protocol gets its own
        // settings back.
        WriteProtocol(snapshot_->Protocol);
    } catch (const std::exception&) {
        // A protocol that cannot start is set all the same, and the other values must follow.
    }
    driver_.Put("DataTracksFormat", snapshot_->DataTracksFormat);
    driver_.Put("EnableKeyboardCardEntry", snapshot_->EnableKeyboardCardEntry);
    driver_.Put("EnablePINIdentif", snapshot_->EnablePINIdentif);
    driver_.Put("EnableSignIdentif", snapshot_->EnableSignIdentif);
    // Only the driver gets the old name; the list is filled anew if SetDriver has a driver to
    // show.
    driver_.Put("CurrentDeviceName", snapshot_->DeviceName);
    driver_.Put("OverrideTerminalNumber", snapshot_->OverrideTerminalNumber);
    driver_.Put("IntTerminalNumber", snapshot_->IntTerminalNumber);
}

// The device list

bool TfrmPropertyPage::DeviceKeyDown(int virtualKey) {
    switch (virtualKey) {
        case VK_SPACE: AskDeviceName(); return true;
        case VK_INSERT: AddDevice(); return true;
        case VK_DELETE: DeleteDevice(); return true;
        default: return false;
    }
}

void TfrmPropertyPage::SelectDevice() {
    // If the driver refuses the index, this throws and the rows keep the values they had.
    Write("CurrentDeviceIndex", devices_->ItemIndex());
    Refresh();
}

void TfrmPropertyPage::AddDevice() {
    // Asked first, so that cancelling leaves no new device behind.
    const auto name = InputString(TDeviceSettings().DeviceName, kDeviceNamePrompt);
    if (!name) return;
    Run("AddDevice");
    // The list must hold the new device before it is renamed: if it is the third, index 2 would be
    // out of range in a list of two.
    Refresh();
    RenameCurrentDevice(*name);
    // Taken again after the renaming, or undoing later changes would bring back the name the
    // device had before it.
    SnapshotValues();
}

void TfrmPropertyPage::AskDeviceName() {
    if (const auto name = InputString(ListedDeviceName(), kDeviceNamePrompt)) RenameCurrentDevice(*name);
}

void TfrmPropertyPage::DeleteDevice() {
    Run("DeleteDevice");
    Refresh();
}

void TfrmPropertyPage::RenameCurrentDevice(const std::string& name) {
    Write("CurrentDeviceName", name);
    const int index = driver_.Get("CurrentDeviceIndex").AsInteger();
    std::vector<TSelectItem> items = devices_->Items();
    // The name is read back, so the list shows what the driver has kept. Replacing the items calls
    // for selecting the device again.
    items.at(index).Text = driver_.Get("CurrentDeviceName").AsString();
    devices_->SetItems(std::move(items));
    devices_->SetItemIndex(index);
}

std::string TfrmPropertyPage::ListedDeviceName() const {
    const int index = devices_->ItemIndex();
    // With nothing selected the name is empty, as kNone is no index into the items.
    return index == TComboBox::kNone ? std::string() : devices_->Items().at(index).Text;
}

void TfrmPropertyPage::EditSlip() {
    std::string header = driver_.Get("SlipHeader").AsString();
    std::string footer = driver_.Get("SlipFooter").AsString();
    // The dialog edits the two strings, and anything but OK leaves the driver untouched. The texts
    // are written at once and are not in the snapshot, so RestoreSnapshot does not take them back.
    if (TfrmSlip(header, footer).ShowModal() != IDOK) return;
    Write("SlipFooter", footer);
    Write("SlipHeader", header);
}
