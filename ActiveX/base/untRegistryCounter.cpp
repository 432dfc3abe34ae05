#include "ActiveX/base/untRegistryCounter.h"

#include "common/CUErrors.h"
#include "common/ui/KmxMessageBox.h"

TRegistryCounter::TRegistryCounter(std::string keyPath, std::string valueName, int min, int max)
    : keyPath_(std::move(keyPath)), valueName_(std::move(valueName)), min_(min), max_(max) {
    if (!registry_.OpenKeyEx(keyPath_, true, false)) {
        ShowMessageBox("Нет доступа к ключу реестра: " + keyPath_ + "\r\nДрайвер может работать некорректно!",
                       MB_ICONHAND);
    }
    value_ = RegReadIntegerDef(registry_, valueName_, min_);
}

TRegistryCounter::~TRegistryCounter() {
    try {
        // Opened anew, because the key may have been deleted meanwhile.
        if (registry_.OpenKeyEx(keyPath_, true, false)) Save();
    } catch (const std::exception&) {
        // The failure has logged itself.
    }
}

int TRegistryCounter::Next() {
    value_ = value_ >= min_ && value_ < max_ ? value_ + 1 : min_;
    Save();
    return value_;
}

void TRegistryCounter::Reset() {
    value_ = min_;
    Save();
}

void TRegistryCounter::Save() {
    try {
        registry_.WriteInteger(valueName_, value_);
    } catch (const ERegistryException& failure) {
        RaiseDriverError(std::string("Ошибка сохранения счётчика: ") + failure.what(), kErrorRegistryAccess);
    }
    registry_.Flush();
}

TRegistryValue::TRegistryValue(const std::string& keyPath, std::string valueName) : valueName_(std::move(valueName)) {
    registry_.OpenKeyEx(keyPath, true, true);
    value_ = RegReadStringDef(registry_, valueName_, "");
}

void TRegistryValue::SetValue(std::string value) {
    value_ = std::move(value);
    registry_.WriteString(valueName_, value_);
}
