// The kinds of failure that the driver's error boundary tells apart. Anything else is a std::runtime_error.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A text is not the number, date or time that it was read as.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A registry value is missing, has another type or cannot be written.
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Gives up an operation with nothing to say to the operator.
class EAbort : public std::runtime_error {
public:
    EAbort() : std::runtime_error("Операция прервана") {}
};

// A Windows call failed.
class EOSError : public std::runtime_error {
public:
    EOSError(const std::string& message, unsigned long errorCode) : std::runtime_error(message), ErrorCode(errorCode) {}

    unsigned long ErrorCode;
};

// A COM call failed. An empty message takes the system's text for the status.
class EOleSysError : public std::runtime_error {
public:
    EOleSysError(const std::string& message, long errorCode);

    long ErrorCode;
};

// A COM call failed, and the object has said why.
class EOleException : public EOleSysError {
public:
    EOleException(const std::string& message, long errorCode, std::string source)
        : EOleSysError(message, errorCode), Source(std::move(source)) {}

    std::string Source;
};

// The system's text for an error code, without the closing point and line break; empty when it has none.
std::string SysErrorMessage(unsigned long code);

// Throw EOSError with `message` followed by the system's text.
[[noreturn]] void RaiseOSError(std::string_view message, unsigned long code);
[[noreturn]] void RaiseLastError(std::string_view message = {});

// Throws EOleSysError for a failed HRESULT.
void OleCheck(long status);
