// The process's one list of logical devices, with the dialog font and the host's events sink. It lives in the current
// user's registry and travels to and from the host as text.
//
// For a host listed under AppNotLoadDevices only the font is stored, and the list starts empty.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ActiveX/base/RemitraEvents.h"
#include "ActiveX/devices/untLogicalDevice.h"

class TLogicalDevices {
public:
    // Loads the list; the destructor saves it.
    TLogicalDevices();
    ~TLogicalDevices();

    TComPtr<IRemitraEvents> Events;

    int Count() const { return static_cast<int>(devices_.size()); }
    // Fails with kResultNoDevice when the list is empty.
    TLogicalDevice& CurrentDevice() const;
    // With an empty list these give -1, 0 and no name, and the two setters do nothing.
    int CurrentIndex() const;
    int CurrentNumber() const;
    std::string CurrentName() const;
    void SetCurrentIndex(int index);
    void SetCurrentNumber(int number);
    // Of the current device; applies its settings.
    void SetProtocol(int id);

    // Takes the lowest free number and becomes current.
    void AddDevice();
    // The current one, and its registry key with it.
    void DeleteDevice();

    void LoadFromReg();
    void SaveToReg(bool raiseOnFail) const;

    std::string DevicesSettings() const;
    void SetDevicesSettings(const std::string& text);
    // Of the current device.
    std::string DeviceSettings() const;
    void SetDeviceSettings(const std::string& text);

    std::string DialogFontName() const;
    int DialogFontSize() const;
    int DialogFontStyle() const;
    void SetDialogFontName(const std::string& name);
    void SetDialogFontSize(int size);
    void SetDialogFontStyle(int style);

private:
    void Clear();
    // Keeps the order by number, and makes the device current.
    void Insert(std::unique_ptr<TLogicalDevice> device);
    void Sort();
    TLogicalDevice* Find(int number) const;
    bool IsFree(int number) const;
    std::optional<int> LowestFreeNumber() const;
    void SelectOrFirst(int number);
    void LoadDialogFont(const TRegistry& key);
    void LoadDevice(int number);
    void AddFromText(const TDeviceText& text);
    int StoredCurrentNumber() const;

    std::vector<std::unique_ptr<TLogicalDevice>> devices_;
    TLogicalDevice* current_ = nullptr;
    // Stored devices that could not be loaded. Their keys stay as they are and their numbers are not given away.
    std::set<int> spared_;
    // The numbers whose keys this process loaded or stored. No other key is ever deleted by a save.
    mutable std::set<int> known_;
    // A stored current device that was spared, and the device that was made current in its place.
    struct TSparedCurrent {
        int Stored;
        int StandIn;
    };
    std::optional<TSparedCurrent> sparedCurrent_;
};
