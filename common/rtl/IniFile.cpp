#include "common/rtl/IniFile.h"

#include <windows.h>

#include <algorithm>

#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

// What Windows writes into a buffer, which grows until the text fits. `reserve` is what Windows keeps back of a
// full buffer: one NUL after a value, two after a list.
std::string Profile(const char* section, const char* name, const std::string& path, DWORD reserve) {
    std::string buffer(256, '\0');
    for (;;) {
        const DWORD length = GetPrivateProfileStringA(section, name, "", buffer.data(), buffer.size(), path.c_str());
        if (length + reserve < buffer.size()) return buffer.substr(0, length);
        buffer.assign(buffer.size() * 2, '\0');
    }
}

}  // namespace

std::optional<std::string> TIniFile::ReadString(std::string_view section, std::string_view name) const {
    const std::string sectionName(section);
    // The value alone does not tell a missing name from an empty one; the section's list of names does.
    const std::string names = Profile(sectionName.c_str(), nullptr, path_, 2);
    for (size_t start = 0; start < names.size();) {
        const size_t end = std::min(names.find('\0', start), names.size());
        const std::string found = names.substr(start, end - start);
        if (SameText(found, name)) return Profile(sectionName.c_str(), found.c_str(), path_, 1);
        start = end + 1;
    }
    return std::nullopt;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view name, int fallback) const {
    const std::optional<std::string> value = ReadString(section, name);
    return value ? TryStrToInt(*value).value_or(fallback) : fallback;
}
