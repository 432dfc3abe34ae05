#include "common/rtl/Exceptions.h"

#include "common/rtl/Format.h"

namespace {

std::string OleErrorMessage(long status) {
    std::string text = SysErrorMessage(status);
    return text.empty() ? Format("Ошибка OLE %.8x", status) : text;
}

}  // namespace

EOleSysError::EOleSysError(const std::string& message, long errorCode)
    : std::runtime_error(message.empty() ? OleErrorMessage(errorCode) : message), ErrorCode(errorCode) {}

void RaiseOSError(std::string_view message, unsigned long code) {
    std::string reason = code == 0 ? "Неизвестная ошибка Windows" : SysErrorMessage(code);
    if (reason.empty()) reason = Format("Ошибка Windows %u", code);
    throw EOSError(std::string(message) + reason, code);
}

void OleCheck(long status) {
    if (status < 0) throw EOleSysError({}, status);
}
