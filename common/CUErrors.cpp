#include "common/CUErrors.h"

#include "common/KmxLog.h"

EDriverError::EDriverError(const std::string& message, long code)
    : EOleSysError(message, code == 0 ? DriverErrorCode(0) : code) {
    LogWrite(true, true, std::string("Исключение ") + what());
}

void RaiseDriverError(const std::string& message, long code) {
    throw EDriverError(message, code);
}

void RaiseCommError(const std::string& message) {
    RaiseDriverError(message, kErrorPortUnavailable);
}

void RaisePortIOError(const std::string& detail) {
    RaiseDriverError(kTextNoLink + (". " + detail), kErrorNoLink);
}

void RaiseSocketError(const std::string& message, bool repeat, long code) {
    LogWrite(false, true, "Исключение " + message + " Повтор: " + (repeat ? "True" : "False"));
    throw ESocketError(message, repeat, code);
}
