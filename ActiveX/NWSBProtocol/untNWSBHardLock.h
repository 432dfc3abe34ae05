// The bank's hardware key, through its driver library hlvdd.dll: a login, the cipher in place, a logout. The cipher
// serves both ways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ActiveX/exchange/untOutsideLibrary.h"

class TNWSBHardLock {
public:
    struct TKey {
        int Module;
        // Each of 16 hexadecimal digits; empty is eight zero bytes.
        std::string LoginKey1;
        std::string LoginKey2;
    };

    // Logs in, enciphers or deciphers `record` in place and logs out, also after a failure. Failures are -2001.
    void Encode(const std::string& folder, const TKey& key, std::string& record);

private:
    struct TLibrary : TOutsideLibrary {
        explicit TLibrary(const std::string& folder) : TOutsideLibrary(folder + "hlvdd.dll") {}
        TExport<std::uint16_t __stdcall(std::uint16_t, std::uint16_t, std::uint8_t*, std::uint8_t*)> Login =
            Required("HL_LOGIN");
        TExport<std::uint16_t __stdcall(void*, std::uint16_t)> Code = Required("HL_CODE");
        TExport<std::uint16_t __stdcall()> Logout = Required("HL_LOGOUT");
    };

    TLibrary& Library(const std::string& folder);

    std::optional<TLibrary> library_;
};
