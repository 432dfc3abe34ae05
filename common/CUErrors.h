// Failures of devices, sockets and registry keys. Their HRESULT encodes the driver's result code.
#pragma once

#include <string>

#include "common/rtl/Exceptions.h"

// The HRESULT that stands for a result code.
constexpr long DriverErrorCode(int resultCode) {
    return static_cast<long>(0x80041000u - resultCode);
}

inline constexpr long kErrorOperationEnded = DriverErrorCode(1);
inline constexpr long kErrorNoLink = DriverErrorCode(-1);
inline constexpr long kErrorPortUnavailable = DriverErrorCode(-3);
inline constexpr long kErrorInterrupted = DriverErrorCode(-5);
inline constexpr long kErrorPortBusy = DriverErrorCode(-14);
inline constexpr long kErrorRegistryAccess = DriverErrorCode(-19);
inline constexpr long kErrorUnsupported = DriverErrorCode(-199);

// Hosts show these as the description of the result.
inline constexpr char kTextOperationEnded[] = "Операция завершена";
inline constexpr char kTextNoLink[] = "Нет связи";
inline constexpr char kTextPortUnavailable[] = "Порт недоступен";
inline constexpr char kTextInterrupted[] = "Работа драйвера прервана пользователем";
inline constexpr char kTextPortBusy[] = "Порт занят";
inline constexpr char kTextRegistryAccess[] = "Нет доступа к ключу реестра";
inline constexpr char kTextUnidentifiedError[] = "Неопознанная ошибка";

// Writes its message to the log when it is created, whoever catches it later.
class EDriverError : public EOleSysError {
public:
    EDriverError(const std::string& message, long code);

    int ResultCode() const { return static_cast<int>(0x80041000u - ErrorCode); }
};

// The serial port was lost.
class EComPortDeviceError : public EDriverError {
public:
    using EDriverError::EDriverError;
};

class ESocketError : public EDriverError {
public:
    ESocketError(const std::string& message, bool repeat, long code) : EDriverError(message, code), Repeat(repeat) {}

    // The operation may succeed when it is repeated.
    bool Repeat;
};

[[noreturn]] void RaiseDriverError(const std::string& message, long code);
[[noreturn]] void RaiseCommError(const std::string& message);
[[noreturn]] void RaisePortIOError(const std::string& detail);
[[noreturn]] void RaiseSocketError(const std::string& message, bool repeat, long code);
