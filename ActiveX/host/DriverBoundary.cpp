/*
 * Does the work behind the boundary's templates: it joins the shared device list, runs actions
 * while it turns their exceptions into the stored result, and masks and writes the log lines.
 */
#include "ActiveX/host/DriverBoundary.h"

#include <optional>

#include "ActiveX/methods/untChequeData.h"
#include "common/KmxStrUtils.h"

namespace {

std::string LoggedValue(TWriteLog::TForm form, const std::string& value) {
    switch (form) {
        case TWriteLog::Masked: return MaskCardNumber(value);
        case TWriteLog::Payments: return MaskPaymentCards(value);
        default: return value;
    }
}

}  // namespace

void TDriverBoundary::Attach() {
    // A weak pointer does not keep the list alive: it goes with its last boundary, and the next
    // Attach makes a new one.
    static constinit std::weak_ptr<TLogicalDevices> processDevices;
    devices_ = processDevices.lock();
    if (devices_) return;
    processDevices = devices_ = std::make_shared<TLogicalDevices>();
    ResetResult();
}

void TDriverBoundary::ResetResult() {
    static const TDriverResult ok = *FindCommonError(kResultOk);
    result_ = ok;
}

void TDriverBoundary::Guard(TErrorBox box, const std::function<void()>& action) {
    try {
        action();
        // The result changes only after the action has ended, so the action can still read the
        // previous one.
        ResetResult();
    } catch (const std::exception& error) {
        result_ = ExceptionToDriverError(error, box == TErrorBox::Yes);
    }
}

HRESULT TDriverBoundary::Held(const std::function<void()>& action) {
    // The optional lets the hold be made inside the try block and yet last through the action.
    // Only a refusal is caught here; what the action throws passes on to the caller.
    std::optional<TDriverHold> hold;
    try {
        hold.emplace();
    } catch (const std::exception& refusal) {
        result_ = ExceptionToDriverError(refusal, false);
        return CurrentExceptionToStatus();
    }
    action();
    return S_OK;
}

void TDriverBoundary::LogLine(TWriteLog log, const std::string& value) {
    if (!log.Name) return;
    const bool dated = log.Form == TWriteLog::Dated;
    std::string line = dated ? "Driver.Set_" : "Set_";
    line.append(log.Name).append(" ").append(LoggedValue(log.Form, value));
    LogWriteMode(line, dated ? TLogMode::DateTime : TLogMode::Elapsed);
}
