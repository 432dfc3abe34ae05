#include "ActiveX/NWSBProtocol/untNWSBHardLock.h"

#include <algorithm>

#include "ActiveX/base/untErrors.h"
#include "common/KmxHex.h"
#include "common/rtl/ScopeExit.h"

namespace {

constexpr std::uint16_t kAccessMode = 3;
constexpr size_t kBlockSize = 8;

[[noreturn]] void Fail(const char* extra) {
    throw EErrorDrv(kResultLibraryError, {.Extra = extra});
}

// Nothing for a key that is not 16 hexadecimal digits.
std::optional<std::string> LoginKey(const std::string& text) {
    if (text.empty()) return std::string(kBlockSize, '\0');
    const bool hex = text.size() == 2 * kBlockSize && std::ranges::all_of(text, [](char ch) {
                         return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
                     });
    if (!hex) return std::nullopt;
    return HexToBinStr(text);
}

}  // namespace

TNWSBHardLock::TLibrary& TNWSBHardLock::Library(const std::string& folder) {
    return LoadOnce(library_, folder, " (не удалось загрузить драйвер работы с ключом HardLock:%s)");
}

void TNWSBHardLock::Encode(const std::string& folder, const TKey& key, std::string& record) {
    TLibrary& library = Library(folder);
    std::optional<std::string> first = LoginKey(key.LoginKey1);
    std::optional<std::string> second = LoginKey(key.LoginKey2);
    const auto module = static_cast<std::uint16_t>(key.Module);
    if (!first || !second || key.Module < 0 || key.Module > 0xFFFF ||
        library.Login(module, kAccessMode, reinterpret_cast<std::uint8_t*>(first->data()),
                      reinterpret_cast<std::uint8_t*>(second->data())) != 0) {
        Fail(" (ошибка открытия ключа HardLock!");
    }

    bool loggedOut = false;
    ScopeExit logout([&] {
        if (!loggedOut) library.Logout();
    });
    const auto blocks = static_cast<std::uint16_t>(record.size() / kBlockSize);
    if (library.Code(record.data(), blocks) != 0) Fail(" (ошибка шифрования ключом HardLock!");
    loggedOut = true;
    if (library.Logout() != 0) Fail(" (ошибка закрытия ключа HardLock!");
}
