#include "common/rtl/Registry.h"

#include <shlwapi.h>

#include <cstring>

#include "common/rtl/Exceptions.h"

namespace {

std::string Relative(std::string_view path) {
    return std::string(path.substr(path.starts_with('\\')));
}

template <class Value>
std::optional<Value> ReadFixed(HKEY key, const std::string& name, DWORD expectedType) {
    Value value{};
    DWORD type = REG_NONE;
    DWORD size = sizeof value;
    const LSTATUS status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    if (status != ERROR_SUCCESS || type != expectedType || size != sizeof value) return std::nullopt;
    return value;
}

template <class Value>
Value Required(std::optional<Value> value, const std::string& name) {
    if (!value) throw ERegistryException("Не удалось прочитать из реестра значение \"" + name + '"');
    return std::move(*value);
}

void Write(HKEY key, const std::string& name, DWORD type, const void* data, size_t size) {
    const LSTATUS status = RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    if (status != ERROR_SUCCESS) throw ERegistryException(SysErrorMessage(status));
}

}  // namespace

bool TRegistry::OpenKey(std::string_view path, bool canCreate) {
    const std::string name = Relative(path);
    constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;
    if (!canCreate) return RegOpenKeyExA(root_, name.c_str(), 0, kAccess, key_.Put()) == ERROR_SUCCESS;
    return RegCreateKeyExA(root_, name.c_str(), 0, nullptr, 0, kAccess, nullptr, key_.Put(), nullptr) == ERROR_SUCCESS;
}

bool TRegistry::OpenKeyReadOnly(std::string_view path) {
    return RegOpenKeyExA(root_, Relative(path).c_str(), 0, KEY_READ, key_.Put()) == ERROR_SUCCESS;
}

void TRegistry::Flush() const {
    RegFlushKey(key_.Get());
}

bool TRegistry::KeyExists(std::string_view path) const {
    return TRegistry(root_).OpenKeyReadOnly(path);
}

bool TRegistry::CopyKey(std::string_view from, std::string_view to) const {
    TRegistry target(root_);
    return KeyExists(from) && target.OpenKey(to, true) &&
           SHCopyKeyA(root_, Relative(from).c_str(), target.key_.Get(), 0) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(std::string_view path) const {
    const std::string name = Relative(path);
    // An empty name would empty the whole hive.
    return !name.empty() && RegDeleteTreeA(root_, name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::ValueExists(const std::string& name) const {
    return RegQueryValueExA(key_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::string& name) {
    return RegDeleteValueA(key_.Get(), name.c_str()) == ERROR_SUCCESS;
}

std::vector<std::string> TRegistry::GetValueNames() const {
    constexpr DWORD kLongestName = 16383;
    std::vector<std::string> names;
    std::string buffer(kLongestName + 1, '\0');
    for (;;) {
        DWORD length = buffer.size();
        const LSTATUS status =
            RegEnumValueA(key_.Get(), names.size(), buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) return names;
        names.push_back(buffer.substr(0, length));
    }
}

std::optional<std::string> TRegistry::TryReadString(const std::string& name) const {
    std::string text;
    DWORD type = REG_NONE;
    DWORD size = 256;
    LSTATUS status;
    do {
        text.resize(size);
        status =
            RegQueryValueExA(key_.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    } while (status == ERROR_MORE_DATA);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    text.resize(strnlen(text.data(), size));
    return text;
}

std::optional<int> TRegistry::TryReadInteger(const std::string& name) const {
    return ReadFixed<int>(key_.Get(), name, REG_DWORD);
}

std::optional<double> TRegistry::TryReadFloat(const std::string& name) const {
    return ReadFixed<double>(key_.Get(), name, REG_BINARY);
}

std::string TRegistry::ReadString(const std::string& name) const {
    return ValueExists(name) ? Required(TryReadString(name), name) : std::string();
}

int TRegistry::ReadInteger(const std::string& name) const {
    return Required(TryReadInteger(name), name);
}

double TRegistry::ReadFloat(const std::string& name) const {
    return Required(TryReadFloat(name), name);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    Write(key_.Get(), name, REG_SZ, value.c_str(), value.size() + 1);
}

void TRegistry::WriteInteger(const std::string& name, int value) {
    Write(key_.Get(), name, REG_DWORD, &value, sizeof value);
}

void TRegistry::WriteFloat(const std::string& name, double value) {
    Write(key_.Get(), name, REG_BINARY, &value, sizeof value);
}
