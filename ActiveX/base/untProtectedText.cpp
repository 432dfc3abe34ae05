#include "ActiveX/base/untProtectedText.h"

#include <windows.h>

#include <wincrypt.h>

#include "common/KmxBase64.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Handles.h"

namespace {

constexpr std::string_view kPrefix = "dpapi:";

DATA_BLOB BlobOf(std::string& bytes) {
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
}

std::string TakeBytes(const DATA_BLOB& blob) {
    const TOwner<HLOCAL, LocalFree> memory(blob.pbData);
    return {blob.pbData, blob.pbData + blob.cbData};
}

}  // namespace

std::string ProtectText(std::string secret) {
    if (secret.empty()) return {};
    DATA_BLOB plain = BlobOf(secret);
    DATA_BLOB cipher;
    if (!CryptProtectData(&plain, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &cipher)) RaiseLastError();
    return std::string(kPrefix) + Base64Encode(TakeBytes(cipher));
}

std::optional<std::string> UnprotectText(const std::string& stored) {
    if (!stored.starts_with(kPrefix)) return stored;
    auto bytes = Base64Decode(stored.substr(kPrefix.size()));
    if (!bytes) return std::nullopt;
    DATA_BLOB cipher = BlobOf(*bytes);
    DATA_BLOB plain;
    if (!CryptUnprotectData(&cipher, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain)) return {};
    return TakeBytes(plain);
}
