// The driver's exception, the protocols' answer tables, and what a host learns of a failure.
#pragma once

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ActiveX/base/untResultCodes.h"
#include "common/CUErrors.h"

enum TErrorFlags : unsigned {
    kErrorNoFlags = 0,
    kErrorPrintSlip = 1,     // The failed operation gets a slip.
    kErrorAlreadyShown = 2,  // The operator has seen it: no message box.
    kErrorAskBank = 4,       // For an answer table's row: ask the operator whether the bank took the payment after all.
};

// What a raiser adds to a code. An empty description or prompt takes the table's; `Extra` follows the description.
struct TErrorDetails {
    std::string Description;
    std::string Prompt;
    std::string Extra;
    unsigned Flags = kErrorNoFlags;
};

// " (text)", the usual form of TErrorDetails::Extra.
std::string InParentheses(std::string_view text);

// The three properties by which a host learns how a call went.
struct TDriverResult {
    int Code = kResultOk;
    std::string Description;
    std::string Prompt;
};

// Nothing for a code that the common table lacks.
std::optional<TDriverResult> FindCommonError(int code, const TErrorDetails& details = {});

// Writes its description to the log when it is created. A code that the common table lacks becomes -199.
class EErrorDrv : public std::exception, public TDriverResult {
public:
    explicit EErrorDrv(int code, const TErrorDetails& details = {});

    const char* what() const noexcept override { return Description.c_str(); }

    unsigned Flags;
};

// A property was given a value that it does not take.
class EErrorDrvProperty : public EErrorDrv {
public:
    using EErrorDrv::EErrorDrv;
};

// Runs `step` and reports any failure of it as `code`, with the failure's message in parentheses.
auto FailingWith(int code, auto step) {
    try {
        return step();
    } catch (const std::exception& failure) {
        throw EErrorDrv(code, {.Extra = InParentheses(failure.what())});
    }
}

// Runs `step`. A failure that has no result code of its own becomes `code`, with what `describe` makes of its message.
auto FailingByDefaultWith(int code, auto describe, auto step) {
    try {
        return step();
    } catch (const EErrorDrv&) {
        throw;
    } catch (const EDriverError&) {
        throw;
    } catch (const std::exception& failure) {
        throw EErrorDrv(code, describe(std::string(failure.what())));
    }
}

// The same with the message in parentheses.
auto FailingByDefaultWith(int code, auto step) {
    const auto describe = [](const std::string& message) { return TErrorDetails{.Extra = InParentheses(message)}; };
    return FailingByDefaultWith(code, describe, step);
}

// The same for an exchange: kResultServerLinkError, with the message after a blank.
auto FailingAsLinkError(auto exchange) {
    const auto describe = [](const std::string& message) { return TErrorDetails{.Extra = ' ' + message}; };
    return FailingByDefaultWith(kResultServerLinkError, describe, exchange);
}

// One row of a protocol's answer table. It matches the outside codes of its length from CodeFrom to CodeTo.
struct TDispathErrors {
    std::string_view CodeFrom;
    std::string_view CodeTo;
    int ResultCode;  // 0 and above mean success.
    std::string_view Description;
    std::string_view Prompt;
    bool Flag;  // The failure gets a slip.
};

using TAnswerTable = std::span<const TDispathErrors>;

// The result code of the first row that matches; kResultOutsideError when none does.
int ProtocolErrorCode(TAnswerTable table, std::string_view outsideCode);
// Its description, for a slip that names the outcome; empty when no row matches.
std::string_view ProtocolErrorDescription(TAnswerTable table, std::string_view outsideCode);
// Nothing when the outside code means success, or when the operator says that the bank took the payment.
std::optional<EErrorDrv> CreateProtocolError(TAnswerTable table, std::string_view outsideCode,
                                             TErrorDetails details = {});
void RaiseProtocolError(TAnswerTable table, std::string_view outsideCode, TErrorDetails details = {});

// The conversion at the COM boundary. Logs the result and, with `show`, shows the operator an answer of the outside
// system that they have not seen yet.
TDriverResult ExceptionToDriverError(const std::exception& failure, bool show);
