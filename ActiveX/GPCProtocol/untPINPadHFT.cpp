#include "ActiveX/GPCProtocol/untPINPadHFT.h"

#include <array>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/Handles.h"

namespace {

constexpr size_t kPINBlockSize = 16;
constexpr size_t kErrorTextSize = 255;
// The key, and its index after it.
constexpr size_t kShortKeyFile = 16 + 1;
constexpr size_t kLongKeyFile = 32 + 1;

// What the library's results mean. Any other result comes with a text of its own.
enum { kPINGiven = 0, kWrongPIN = 1, kNoPIN = 2, kNoPadLink = 3, kNoPadAnswer = 4 };
constexpr int kResultWrongPIN = -2010;

[[noreturn]] void UnreadableKey() {
    throw EErrorDrv(kResultLibraryError, {.Extra = " (не удалось прочитать файл с рабочим ключом)"});
}

}  // namespace

TPINPadHFT::TModule::TModule(const std::string& path) try : TOutsideLibrary(path) {
} catch (const EOSError& error) {
    throw EOSError("Ошибка при загрузке библиотеки " + path + ". " + error.what(), error.ErrorCode);
}

void* TPINPadHFT::TLibrary::Found(const char* name) const {
    void* address = Optional(name);
    if (!address) RaiseLastError("Ошибка при загрузке библиотеки \"" + path_ + "\". Функция не найдена. ");
    return address;
}

void TPINPadHFT::Load() {
    // A library that lacks the function is let go of, so that the next call loads it again.
    LoadOnce(library_, DllName, ". %s");
}

TPINPadHFT::TWorkKey TPINPadHFT::ReadWorkKey(const std::string& fileName) {
    const TFileHandle file(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    if (!file) UnreadableKey();
    std::array<char, kLongKeyFile> bytes{};
    DWORD count = 0;
    // A short read of a regular file is its end.
    for (DWORD read = 1; count < bytes.size() && read != 0; count += read) {
        if (!ReadFile(file.Get(), bytes.data() + count, bytes.size() - count, &read, nullptr)) UnreadableKey();
    }
    if (count != kShortKeyFile && count != kLongKeyFile) {
        throw EErrorDrv(kResultLibraryError, {.Extra = " (неверная длина рабочего ключа)"});
    }
    const char digit = bytes[count - 1];
    int index = 0;
    if (digit >= '0' && digit <= '9') {
        index = digit - '0';
    } else if (digit >= 'A' && digit <= 'F') {
        index = digit - 'A' + 10;
    } else if (digit >= 'a' && digit <= 'f') {
        index = digit - 'a' + 10;
    } else {
        UnreadableKey();
    }
    return {std::string(bytes.data(), count - 1), index};
}

std::string TPINPadHFT::GetPinBlock(const std::string& cardNumber, int portNumber, int timeout, double sum,
                                    const std::string& workKeyFile) {
    Load();
    const TWorkKey key = ReadWorkKey(workKeyFile);
    const std::string port = "COM" + std::to_string(portNumber);
    const std::string amount = std::to_string(ToKopecks(sum));
    // Each with room for a closing zero that the library may not write.
    std::array<char, kPINBlockSize + 1> pinBlock{};
    std::array<char, kErrorTextSize + 1> errorText{};
    const int result = library_->GetEncryptedPinBlock(port.c_str(), cardNumber.c_str(), amount.c_str(), key.Key.c_str(),
                                                      key.Index, timeout, pinBlock.data(), errorText.data());
    switch (result) {
        case kPINGiven: return std::string(pinBlock.data(), strnlen(pinBlock.data(), kPINBlockSize));
        case kWrongPIN: throw EErrorDrv(kResultWrongPIN);
        case kNoPIN: throw EErrorDrv(kResultPINNotEntered);
        case kNoPadLink:
        case kNoPadAnswer: throw EErrorDrv(kResultNoPINPad);
        default: {
            std::string text(errorText.data(), strnlen(errorText.data(), kErrorTextSize));
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
            throw EErrorDrv(kResultLibraryError, {.Extra = InParentheses(text)});
        }
    }
}
