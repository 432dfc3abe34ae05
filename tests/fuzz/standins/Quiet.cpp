// The rest of what the parsers reach beyond themselves: a log that keeps nothing, an operator who answers No, and
// settings rows without a registry, which no target asks for.
#include <stdexcept>

#include "ActiveX/base/untErrorPrompts.h"
#include "ActiveX/base/untSettingsRows.h"
#include "common/KmxLog.h"

void LogWrite(bool, bool, std::string_view) noexcept {}
void LogWriteMode(std::string_view, TLogMode) noexcept {}
void StartDriverLog(const std::string&) noexcept {}
void StopDriverLog() noexcept {}

bool AskOperator(std::string_view) {
    return false;
}

void ShowErrorToOperator(std::string_view) {}

template <class Value>
void TValueRow<Value>::SaveToRegistry(TRegistry&, const std::string&) const {
    throw std::logic_error("No registry here");
}

template <class Value>
void TValueRow<Value>::LoadFromRegistry(const TRegistry&, const std::string&) {
    throw std::logic_error("No registry here");
}

template void TValueRow<bool>::SaveToRegistry(TRegistry&, const std::string&) const;
template void TValueRow<bool>::LoadFromRegistry(const TRegistry&, const std::string&);
template void TValueRow<int>::SaveToRegistry(TRegistry&, const std::string&) const;
template void TValueRow<int>::LoadFromRegistry(const TRegistry&, const std::string&);
template void TValueRow<double>::SaveToRegistry(TRegistry&, const std::string&) const;
template void TValueRow<double>::LoadFromRegistry(const TRegistry&, const std::string&);
template void TValueRow<std::string>::SaveToRegistry(TRegistry&, const std::string&) const;
template void TValueRow<std::string>::LoadFromRegistry(const TRegistry&, const std::string&);
