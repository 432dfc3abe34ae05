#include "common/KmxSysInfo.h"

#include <cstring>
#include <optional>

#include "common/rtl/Exceptions.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Registry.h"
#include "common/rtl/Text.h"

namespace {

// A copy, because the version calls may write to the block that they are given.
std::string VersionResource(HMODULE module) {
    const HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
    const void* data = resource ? LockResource(LoadResource(module, resource)) : nullptr;
    return data ? std::string(static_cast<const char*>(data), SizeofResource(module, resource)) : std::string();
}

template <class Value>
std::optional<Value> QueryFixed(std::string& resource, const wchar_t* path) {
    void* data = nullptr;
    UINT size = 0;
    if (resource.empty() || !VerQueryValueW(resource.data(), path, &data, &size) || size < sizeof(Value)) return {};
    Value value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

OSVERSIONINFOA OSVersion() {
    OSVERSIONINFOA version{.dwOSVersionInfoSize = sizeof version};
    if (!GetVersionExA(&version)) RaiseLastError();
    return version;
}

const char* PlatformName(DWORD platform) {
    switch (platform) {
        case VER_PLATFORM_WIN32s: return "Win 3.1 ";
        case VER_PLATFORM_WIN32_WINDOWS: return "Win 9x ";
        case VER_PLATFORM_WIN32_NT: return "Win NT ";
        default: return "";
    }
}

double Counted(BOOL(WINAPI* query)(LARGE_INTEGER*)) {
    LARGE_INTEGER count;
    if (!query(&count)) RaiseLastError();
    return static_cast<double>(count.QuadPart);
}

}  // namespace

std::string GetModuleFileVersion(HMODULE module) {
    std::string resource = VersionResource(module);
    const auto info = QueryFixed<VS_FIXEDFILEINFO>(resource, L"\\");
    if (!info) return {};
    return Format("%u.%u.%u.%u", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                  HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
}

std::string GetModuleVersionValue(HMODULE module, std::string_view key) {
    std::string resource = VersionResource(module);
    if (resource.size() > 4096) throw std::runtime_error("Длина ресурса слишком велика!");
    const auto translation = QueryFixed<DWORD>(resource, L"\\VarFileInfo\\Translation");
    if (!translation) return {};

    const std::string path = Format("\\StringFileInfo\\%.4x%.4x\\%s", LOWORD(*translation), HIWORD(*translation), key);
    void* data = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), AnsiToWide(path).c_str(), &data, &length) || length == 0) return {};
    const auto* text = static_cast<const wchar_t*>(data);
    return WideToAnsi({text, wcsnlen(text, length)});
}

std::array<int, 4> ParseVersion(std::string_view text) {
    std::array<int, 4> version{};
    for (int& number : version) {
        const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
        number = TryStrToInt(digits).value_or(0);
        text.remove_prefix(std::min(digits.size() + 1, text.size()));
    }
    return version;
}

std::string GetOSVersionText() {
    const OSVERSIONINFOA version = OSVersion();
    return Format("%s%u.%u.%u %s", PlatformName(version.dwPlatformId), version.dwMajorVersion, version.dwMinorVersion,
                  version.dwBuildNumber, version.szCSDVersion);
}

bool IsWindowsNT() {
    return OSVersion().dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::string GetMemoryText() {
    MEMORYSTATUS memory;
    GlobalMemoryStatus(&memory);
    return Format("Phys = %u / %u, PageFile = %u / %u, Virtual = %u / %u", memory.dwTotalPhys >> 20,
                  memory.dwAvailPhys >> 20, memory.dwTotalPageFile >> 20, memory.dwAvailPageFile >> 20,
                  memory.dwTotalVirtual >> 20, memory.dwAvailVirtual >> 20);
}

std::string GetCPUText() try {
    TRegistry key(HKEY_LOCAL_MACHINE);
    if (!key.OpenKeyReadOnly("\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0")) return {};
    if (IsWindowsNT())
        return Format("%s (%d MHz)", Trim(key.ReadString("ProcessorNameString")), key.ReadInteger("~MHz"));
    return Trim(key.ReadString("VendorIdentifier")) + ' ' + Trim(key.ReadString("Identifier"));
} catch (const std::exception&) {
    return {};
}

double HighResolutionMs() {
    static const double frequency = Counted(QueryPerformanceFrequency);
    return Counted(QueryPerformanceCounter) * 1000 / frequency;
}
