#include "ActiveX/devices/untLogicalDevices.h"

#include <algorithm>
#include <unordered_map>

#include "ActiveX/devices/untProtocolsList.h"
#include "common/KmxLog.h"
#include "common/KmxRegistry.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/ScopeExit.h"
#include "common/rtl/Text.h"
#include "common/ui/Application.h"

namespace {

constexpr int kMostDevices = 99;

bool IsFontSize(int size) {
    return size >= 1 && size <= 99;
}

bool IsFontStyle(int style) {
    return style >= 0 && style <= 15;
}

int ProtocolIn(const TDeviceText& text) {
    const int fallback = TDeviceSettings().Protocol;
    const int id = NumberIn(text, "Protocol", fallback);
    return std::ranges::count(ProtocolCatalogue, id, &TProtocolEntry::ProtocolID) > 0 ? id : fallback;
}

}  // namespace

TLogicalDevices::TLogicalDevices() {
    LogWrite(true, true, "Создание объекта драйвера...");
    DialogFont() = {};
    LoadFromReg();
}

TLogicalDevices::~TLogicalDevices() {
    try {
        SaveToReg(false);
    } catch (const std::exception& failure) {
        LogWriteMode(failure.what());
    }
    Clear();
    LogWrite(true, true, "Разрушение объекта драйвера...");
}

TLogicalDevice& TLogicalDevices::CurrentDevice() const {
    if (!current_) throw EErrorDrv(kResultNoDevice);
    return *current_;
}

int TLogicalDevices::CurrentIndex() const {
    if (!current_) return -1;
    return std::ranges::find(devices_, current_, &std::unique_ptr<TLogicalDevice>::get) - devices_.begin();
}

int TLogicalDevices::CurrentNumber() const {
    return current_ ? current_->DeviceNumber() : 0;
}

std::string TLogicalDevices::CurrentName() const {
    return current_ ? current_->Settings().DeviceName : std::string();
}

void TLogicalDevices::SetCurrentIndex(int index) {
    if (devices_.empty()) return;
    if (index < 0 || index >= Count()) throw EErrorDrv(kResultNoDevice);
    current_ = devices_[index].get();
}

void TLogicalDevices::SetCurrentNumber(int number) {
    if (devices_.empty()) return;
    if (!Find(number)) throw EErrorDrv(kResultNoDevice);
    current_ = Find(number);
}

void TLogicalDevices::SetProtocol(int id) {
    CurrentDevice().SetProtocol(id);
    CurrentDevice().ApplySettings();
}

void TLogicalDevices::AddDevice() {
    const auto number = LowestFreeNumber();
    if (!number) throw EErrorDrv(kResultCannotAddDevice);
    auto device = std::make_unique<TLogicalDevice>(*number, TDeviceSettings().Protocol, Events);
    device->ApplySettings();
    Insert(std::move(device));
}

void TLogicalDevices::DeleteDevice() {
    const int number = CurrentDevice().DeviceNumber();
    if (Count() == 1) throw EErrorDrv(kResultCannotDeleteDevice);
    const int index = CurrentIndex();
    devices_.erase(devices_.begin() + index);
    SetCurrentIndex(std::min(index, Count() - 1));
    if (IsDeviceModeForHost()) TRegistry().DeleteKey(DeviceKey(number));
    // Gone already: whatever appears under its number from now on is another program's.
    known_.erase(number);
}

void TLogicalDevices::LoadFromReg() {
    sparedCurrent_.reset();
    TZulRegistry root;
    if (root.OpenKeyEx(kDriverKey, false, false)) LoadDialogFont(root);
    if (!IsDeviceModeForHost()) return;

    Clear();
    spared_.clear();
    known_.clear();
    for (int number = 1; number <= kMostDevices; ++number) LoadDevice(number);
    if (devices_.empty() && LowestFreeNumber()) AddDevice();
    const int stored = RegReadIntegerDef(root, "CurrentDeviceNumber", 0);
    SelectOrFirst(stored);
    if (spared_.contains(stored)) sparedCurrent_ = {stored, CurrentNumber()};
}

void TLogicalDevices::LoadDialogFont(const TRegistry& key) {
    const TFont standard;
    const std::string name = RegReadStringDef(key, "DialogFontName", standard.Name);
    const int size = RegReadIntegerDef(key, "DialogFontSize", standard.Size);
    const int style = RegReadIntegerDef(key, "DialogFontStyle", standard.Style);
    if (name != DialogFont().Name && (name == standard.Name || IsFontInstalled(name))) DialogFont().Name = name;
    DialogFont().Size = IsFontSize(size) ? size : standard.Size;
    DialogFont().Style = IsFontStyle(style) ? style : standard.Style;
}

void TLogicalDevices::LoadDevice(int number) {
    TRegistry key;
    if (!key.OpenKeyReadOnly(DeviceKey(number))) return;
    // Counters alone, of a device that was never saved.
    if (!key.ValueExists("Protocol") && !key.ValueExists("DeviceName")) return;
    known_.insert(number);
    try {
        auto device = std::make_unique<TLogicalDevice>(number, key.ReadInteger("Protocol"), Events);
        device->LoadFromRegistry(key);
        device->ApplySettings();
        Insert(std::move(device));
    } catch (const std::exception& failure) {
        LogWrite(true, true, Format("Устройство %d не загружено: %s", number, failure.what()));
        spared_.insert(number);
    }
}

void TLogicalDevices::SaveToReg(bool raiseOnFail) const {
    LogWriteMode("TLogicalDevices.SaveToReg(" + BoolToStr(raiseOnFail) + ")");
    TZulRegistry key;
    if (key.OpenKeyEx(kDriverKey, true, raiseOnFail)) {
        key.WriteString("DialogFontName", DialogFontName());
        key.WriteInteger("DialogFontSize", DialogFontSize());
        key.WriteInteger("DialogFontStyle", DialogFontStyle());
        if (IsDeviceModeForHost()) key.WriteInteger("CurrentDeviceNumber", StoredCurrentNumber());
    }
    if (!IsDeviceModeForHost()) return;

    for (const auto& device : devices_) {
        if (!key.OpenKeyEx(DeviceKey(device->DeviceNumber()), true, raiseOnFail)) continue;
        device->SaveToRegistry(key);
        known_.insert(device->DeviceNumber());
    }
    // A settings tool or another till program may have added devices meanwhile: only those that this process knew
    // and has dropped are deleted.
    std::erase_if(known_, [&](int number) {
        if (!IsFree(number)) return false;
        key.DeleteKey(DeviceKey(number));
        return true;
    });
}

int TLogicalDevices::StoredCurrentNumber() const {
    // The device that stands in for a stored current one that could not be loaded does not take its place, unless
    // the host has chosen another since.
    if (sparedCurrent_ && spared_.contains(sparedCurrent_->Stored) && CurrentNumber() == sparedCurrent_->StandIn) {
        return sparedCurrent_->Stored;
    }
    return CurrentNumber();
}

std::string TLogicalDevices::DevicesSettings() const {
    std::string text = Format("Count=%d\r\nCurrentDeviceNumber=%d\r\n", Count(), CurrentNumber());
    for (int index = 0; index < Count(); ++index) text += devices_[index]->SaveToText(std::to_string(index));
    return text;
}

void TLogicalDevices::SetDevicesSettings(const std::string& text) {
    const TSettingsText settings(text);
    const TDeviceText list = settings.WithSuffix("");

    // A write that stops halfway must not cost the devices that it did not reach their keys at the next save.
    std::set<int> stored = std::exchange(spared_, {});
    for (const auto& device : devices_) stored.insert(device->DeviceNumber());
    ScopeExit spareTheRest([&] {
        std::erase_if(stored, [this](int number) { return Find(number); });
        if (IsDeviceModeForHost()) spared_ = std::move(stored);
    });

    Clear();
    const int count = NumberIn(list, "Count", 1);
    for (int index = 0; index < count; ++index) AddFromText(settings.WithSuffix(std::to_string(index)));
    SelectOrFirst(NumberIn(list, "CurrentDeviceNumber", 0));
    spareTheRest.Dismiss();
}

void TLogicalDevices::AddFromText(const TDeviceText& text) {
    const int wanted = NumberIn(text, "DeviceNumber", 0);
    const auto number = IsFree(wanted) ? wanted : LowestFreeNumber();
    if (!number) throw EErrorDrv(kResultCannotAddDevice);

    auto device = std::make_unique<TLogicalDevice>(*number, ProtocolIn(text), Events);
    device->LoadFromText(text);
    device->Methods().LoadSlipCounters();
    device->ApplySettings();
    Insert(std::move(device));
}

std::string TLogicalDevices::DeviceSettings() const {
    return CurrentDevice().SaveToText("");
}

void TLogicalDevices::SetDeviceSettings(const std::string& text) {
    TLogicalDevice& device = CurrentDevice();
    const TSettingsText settings(text);
    const TDeviceText values = settings.WithSuffix("");

    device.SetProtocol(ProtocolIn(values));
    device.LoadFromText(values);
    if (const int number = NumberIn(values, "DeviceNumber", 0); IsFree(number)) {
        const ScopeExit sort([this] { Sort(); });
        device.SetDeviceNumber(number);
    }
    device.ApplySettings();
}

std::string TLogicalDevices::DialogFontName() const {
    return DialogFont().Name;
}

int TLogicalDevices::DialogFontSize() const {
    return DialogFont().Size;
}

int TLogicalDevices::DialogFontStyle() const {
    return DialogFont().Style;
}

void TLogicalDevices::SetDialogFontName(const std::string& name) {
    if (!SameText(name, DialogFont().Name) && !IsFontInstalled(name)) throw EErrorDrvProperty(kResultBadDialogFontName);
    DialogFont().Name = name;
}

void TLogicalDevices::SetDialogFontSize(int size) {
    if (!IsFontSize(size)) throw EErrorDrvProperty(kResultBadDialogFontSize);
    DialogFont().Size = size;
}

void TLogicalDevices::SetDialogFontStyle(int style) {
    // An odd code for this, but the one that hosts get.
    if (!IsFontStyle(style)) throw EErrorDrv(kResultNoDevice);
    DialogFont().Style = style;
}

void TLogicalDevices::Clear() {
    current_ = nullptr;
    devices_.clear();
}

void TLogicalDevices::Insert(std::unique_ptr<TLogicalDevice> device) {
    const auto place = std::ranges::upper_bound(devices_, device->DeviceNumber(), {}, &TLogicalDevice::DeviceNumber);
    current_ = devices_.insert(place, std::move(device))->get();
}

void TLogicalDevices::Sort() {
    std::ranges::sort(devices_, {}, &TLogicalDevice::DeviceNumber);
}

TLogicalDevice* TLogicalDevices::Find(int number) const {
    const auto device = std::ranges::find(devices_, number, &TLogicalDevice::DeviceNumber);
    return device == devices_.end() ? nullptr : device->get();
}

bool TLogicalDevices::IsFree(int number) const {
    return number >= 1 && number <= kMostDevices && !Find(number) && !spared_.contains(number);
}

std::optional<int> TLogicalDevices::LowestFreeNumber() const {
    for (int number = 1; number <= kMostDevices; ++number) {
        if (IsFree(number)) return number;
    }
    return std::nullopt;
}

void TLogicalDevices::SelectOrFirst(int number) {
    current_ = Find(number);
    if (!current_) SetCurrentIndex(0);
}
