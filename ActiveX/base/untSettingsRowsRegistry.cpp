// The registry's half of the settings rows. The text's half is in untSettingsRows.cpp.
#include "ActiveX/base/untProtectedText.h"
#include "ActiveX/base/untSettingsRows.h"
#include "common/rtl/Registry.h"

template <class Value>
std::optional<Value> TValueRow<Value>::FromRegistry(const TRegistry& key) const {
    if constexpr (std::is_integral_v<Value>) {
        const auto stored = key.TryReadInteger(registryName_);
        if (!stored) return std::nullopt;
        return static_cast<Value>(*stored);
    } else if constexpr (std::is_same_v<Value, double>) {
        return key.TryReadFloat(registryName_);
    } else {
        const auto stored = key.TryReadString(registryName_);
        if (!stored || (notEmptyInRegistry_ && stored->empty())) return std::nullopt;
        std::optional<std::string> value = protected_ ? UnprotectText(*stored) : stored;
        if (value && registryLineMark_) *value = UnfoldLines(*value, registryLineMark_);
        return value;
    }
}

template <class Value>
void TValueRow<Value>::SaveToRegistry(TRegistry& key, const std::string&) const {
    if constexpr (std::is_integral_v<Value>) {
        key.WriteInteger(registryName_, field_);
    } else if constexpr (std::is_same_v<Value, double>) {
        key.WriteFloat(registryName_, field_);
    } else if (omitEmptyInRegistry_ && field_.empty()) {
        key.DeleteValue(registryName_);
    } else {
        const std::string value = registryLineMark_ ? FoldLines(field_, registryLineMark_) : field_;
        key.WriteString(registryName_, protected_ ? ProtectText(value) : value);
    }
}

template <class Value>
void TValueRow<Value>::LoadFromRegistry(const TRegistry& key, const std::string&) {
    std::optional<Value> read = FromRegistry(key);
    if constexpr (std::is_same_v<Value, int>) {
        if (read && !InLimits(*read)) read.reset();
    }
    Assign(read.value_or(missingInRegistry_));
}

// The text's half instantiates the rest of each row.
template void TValueRow<bool>::SaveToRegistry(TRegistry&, const std::string&) const;
template void TValueRow<bool>::LoadFromRegistry(const TRegistry&, const std::string&);
template void TValueRow<int>::SaveToRegistry(TRegistry&, const std::string&) const;
template void TValueRow<int>::LoadFromRegistry(const TRegistry&, const std::string&);
template void TValueRow<double>::SaveToRegistry(TRegistry&, const std::string&) const;
template void TValueRow<double>::LoadFromRegistry(const TRegistry&, const std::string&);
template void TValueRow<std::string>::SaveToRegistry(TRegistry&, const std::string&) const;
template void TValueRow<std::string>::LoadFromRegistry(const TRegistry&, const std::string&);
