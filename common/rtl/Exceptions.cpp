#include "common/rtl/Exceptions.h"

#include <windows.h>

#include "common/rtl/Format.h"

namespace {

std::string OleErrorMessage(HRESULT status) {
    std::string text = SysErrorMessage(status);
    return text.empty() ? Format("Ошибка OLE %.8x", status) : text;
}

}  // namespace

EOleSysError::EOleSysError(const std::string& message, long errorCode)
    : std::runtime_error(message.empty() ? OleErrorMessage(errorCode) : message), ErrorCode(errorCode) {}

std::string SysErrorMessage(unsigned long code) {
    char buffer[1024];
    // WinINet keeps the texts of its errors itself.
    const HMODULE owner = code / 1000 == 12 ? GetModuleHandleA("wininet.dll") : nullptr;
    const DWORD source = FORMAT_MESSAGE_FROM_SYSTEM | (owner ? FORMAT_MESSAGE_FROM_HMODULE : 0);
    const DWORD length =
        FormatMessageA(source | FORMAT_MESSAGE_IGNORE_INSERTS, owner, code, 0, buffer, sizeof buffer, nullptr);
    const std::string_view text(buffer, length);
    return std::string(text.substr(0, text.find_last_not_of(". \r\n") + 1));
}

void RaiseOSError(std::string_view message, unsigned long code) {
    std::string reason = code == ERROR_SUCCESS ? "Неизвестная ошибка Windows" : SysErrorMessage(code);
    if (reason.empty()) reason = Format("Ошибка Windows %u", code);
    throw EOSError(std::string(message) + reason, code);
}

void RaiseLastError(std::string_view message) {
    RaiseOSError(message, GetLastError());
}

void OleCheck(long status) {
    if (FAILED(status)) throw EOleSysError({}, status);
}
