// The form of the settings page: the list of logical devices and the settings of the current one. It keeps nothing of
// its own, and reaches the driver by the names of its members, as any host does.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/devices/untLogicalDevice.h"
#include "ActiveX/exchange/untOleObject.h"
#include "ActiveX/host/DriverHold.h"
#include "common/ui/RowForm.h"

// The driver as the page reaches it. What the page writes and calls is marked as its own, so that the frame that
// ShowProperties holds lets it through while it refuses the host's timers.
class TPageDriver {
public:
    TPageDriver() = default;
    explicit TPageDriver(TOleObject driver) : driver_(std::move(driver)) {}

    explicit operator bool() const { return static_cast<bool>(driver_); }
    const TOleObject& Object() const { return driver_; }

    TVariant Get(std::string_view name) const { return driver_.Get(name); }
    void Put(std::string_view name, const TVariant& value) const {
        const TDriverHold::TPageCall own;
        driver_.Put(name, value);
    }
    void Call(std::string_view method) const {
        const TDriverHold::TPageCall own;
        driver_.Call(method);
    }

private:
    TOleObject driver_;
};

class TfrmPropertyPage : public TRowForm {
public:
    TfrmPropertyPage();

    // Modified has been set or cleared.
    TNotifyEvent OnStatusChange;

    // Wider than the rows need, for long names and because a frame may give less than it is asked for.
    SIZE WantedSize();
    bool Modified() const { return modified_; }
    // Shows the values of a driver, after undoing what was not applied to the previous one. Empty leaves the page.
    void SetDriver(TOleObject driver);
    // Applies the changes. False, after telling the operator, when the driver refuses them.
    bool UpdateObject();

private:
    void AddDeviceRows();
    void AddSettingsRows();
    void AddTerminalRow();
    void AddFontRow();
    void EnableFor(TControl& control, TProtocolUses use);
    const TProtocolEntry& SelectedProtocol() const;
    void UpdateControls();
    void SetModified(bool modified);
    void MarkModified();
    void DoShow() override;
    void KeepInsideParent();
    LRESULT WndProc(const TMessage& message) override;

    void CheckDriverResult() const;
    void Write(std::string_view name, const TVariant& value) const;
    void Run(std::string_view method) const;
    void WriteValues();
    void WriteProtocol(int id);
    void ClearPaths() const;

    void Refresh();
    void RefreshDeviceList();
    void SnapshotValues();
    void RestoreSnapshot();

    bool DeviceKeyDown(int virtualKey);
    void SelectDevice();
    void AddDevice();
    void AskDeviceName();
    void DeleteDevice();
    void RenameCurrentDevice(const std::string& name);
    std::string ListedDeviceName() const;
    void EditSlip();

    TPageDriver driver_;
    bool modified_ = false;
    // What the rows are bound to.
    TDeviceSettings values_;
    TFont dialogFont_;
    std::optional<TDeviceSettings> snapshot_;
    // The own settings of the snapshot's protocol, which the driver drops when it is given another.
    std::string protocolProps_;

    TComboBox* devices_;
    TButton* rename_;
    TEdit* deviceNumber_;
    TComboBox* protocols_;
    TLabel* terminalLabel_;
    TCheckBox* overrideTerminal_;
    TEdit* fontText_;
};
