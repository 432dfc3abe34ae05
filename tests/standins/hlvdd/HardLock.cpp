// A stand-in for the driver of a bank's hardware key. It opens only for module 0x1234 in access mode 3 with the login
// keys 01 23 45 67 89 AB CD EF and FE DC BA 98 76 54 32 10, and enciphers by XOR with the first key, so that one call
// serves both ways. Each call is a line of "hlvdd.calls" beside it; while "hlvdd.fail" lies there, the cipher fails.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::uint8_t kKey1[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
constexpr std::uint8_t kKey2[8] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

HMODULE self = nullptr;
bool loggedIn = false;

std::string Beside(const char* name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(self, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

void Note(const std::string& line) {
    if (FILE* file = std::fopen(Beside("hlvdd.calls").c_str(), "ab")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

std::string Hex(const std::uint8_t* bytes) {
    char text[17] = {};
    for (int i = 0; i < 8; ++i) std::snprintf(text + 2 * i, 3, "%02X", bytes[i]);
    return text;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, void*) {
    self = instance;
    return TRUE;
}

extern "C" std::uint16_t __stdcall Login(std::uint16_t module, std::uint16_t access, std::uint8_t* key1,
                                         std::uint8_t* key2) {
    Note("LOGIN " + std::to_string(module) + " " + std::to_string(access) + " " + Hex(key1) + " " + Hex(key2));
    loggedIn = module == 0x1234 && access == 3 && std::memcmp(key1, kKey1, 8) == 0 && std::memcmp(key2, kKey2, 8) == 0;
    return loggedIn ? 0 : 1;
}

extern "C" std::uint16_t __stdcall Code(std::uint8_t* data, std::uint16_t blocks) {
    Note("CODE " + std::to_string(blocks));
    if (!loggedIn) return 2;
    if (GetFileAttributesA(Beside("hlvdd.fail").c_str()) != INVALID_FILE_ATTRIBUTES) return 3;
    for (int i = 0; i < blocks * 8; ++i) data[i] ^= kKey1[i % 8];
    return 0;
}

extern "C" std::uint16_t __stdcall Logout() {
    Note("LOGOUT");
    loggedIn = false;
    return 0;
}
