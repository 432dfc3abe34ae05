// The calls of the host's events sink, through which a protocol asks the cashier and adds wares to the receipt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/base/RemitraEvents.h"
#include "ActiveX/methods/untMethodsCustom.h"
#include "common/KmxLog.h"

// Which of its input windows the host shows.
enum class TInputDialog { Card = 1, ScanOrType = 2, Type = 3 };

// A MaxSum of 0 is no limit.
struct TSumQuestion {
    std::string Param;
    std::string Prompt;
    double MinSum = 0;
    double MaxSum = 0;
    double DefaultSum = 0;
    double StepSum = 0;
};

struct TWare {
    std::string Name;
    std::string ID;
    double Price = 0;
    std::string ServicePayID;
    // What the log shows for ServicePayID, which may hold a card's data.
    std::string LoggedPayID;
};

// Each call goes to the sink that is set at that moment. Without one it fails as CheckSink does.
class THostEvents {
public:
    explicit THostEvents(TCustomMethods& methods) : methods_(methods) {}

    // EErrorDrv -6 when the host has set no sink.
    void CheckSink() const { Sink(); }

    // Empty when the cashier cancels.
    std::string ShowInputDialog(TInputDialog dialog, std::string_view prompt, std::string_view mask = {}) const;
    // Whether the host has added the ware.
    bool RequestRegisterWare(const TWare& ware) const;
    // A line of what `providers` gave last; below 0 for none.
    int SelectProvider(IProviders* providers, IPinPayDelegate* delegate) const;

    // The rest only log a failure.

    // Nothing when the cashier cancels or the call fails.
    std::optional<double> RequestSummDialog(const TSumQuestion& question) const;
    void RequestRegisterTransaction() const;
    void RequestDisplayShow(std::string_view value, double sum) const;
    // The host reads the methods object's slip during the call. It is empty afterwards. The log gets `loggedText`,
    // which is the slip as far as it may be shown there.
    void PrintSlip(std::string_view loggedText) const;

private:
    TComPtr<IRemitraEvents> Sink() const;

    TCustomMethods& methods_;
};

// Runs a step whose failure must not fail the operation. False when it failed.
bool LoggingFailure(auto step) try {
    step();
    return true;
} catch (const std::exception& failure) {
    LogWriteMode(std::string("Exception: ") + failure.what());
    return false;
}
