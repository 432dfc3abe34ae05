// One open registry key and its values. Key paths run from the root key, with or without a leading backslash.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/rtl/Handles.h"

class TRegistry {
public:
    explicit TRegistry(HKEY rootKey = HKEY_CURRENT_USER) : root_(rootKey) {}

    // Each closes the key that was open, whether the new one opens or not.
    bool OpenKey(std::string_view path, bool canCreate);
    bool OpenKeyReadOnly(std::string_view path);
    // Returns when the key's values are on disk.
    void Flush() const;

    bool KeyExists(std::string_view path) const;
    // These take the subkeys too.
    bool CopyKey(std::string_view from, std::string_view to) const;
    bool DeleteKey(std::string_view path) const;

    bool ValueExists(const std::string& name) const;
    bool DeleteValue(const std::string& name);
    std::vector<std::string> GetValueNames() const;

    // Nothing when the value is missing or has another type. A float is stored as its eight bytes.
    std::optional<std::string> TryReadString(const std::string& name) const;
    std::optional<int> TryReadInteger(const std::string& name) const;
    std::optional<double> TryReadFloat(const std::string& name) const;

    // These throw ERegistryException instead, except that a missing string reads as empty.
    std::string ReadString(const std::string& name) const;
    int ReadInteger(const std::string& name) const;
    bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }
    double ReadFloat(const std::string& name) const;

    // A failed write throws ERegistryException whose message is the system's text.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int value);
    void WriteBool(const std::string& name, bool value) { WriteInteger(name, value); }
    void WriteFloat(const std::string& name, double value);

private:
    HKEY root_;
    TOwner<HKEY, RegCloseKey> key_;
};
