// What the steps of a PinPay operation work with.
#pragma once

#include <string>
#include <string_view>

#include "ActiveX/PinPayProtocol/untPinPayGateway.h"
#include "ActiveX/methods/untHostEvents.h"
#include "ActiveX/methods/untMethodsServPayment.h"

struct TPinPayContext {
    TMethodsServPayment& Methods;
    const TPinPayProperties& Settings;
    TPinPayGateway Gateway{Settings, Methods.TerminalID};
    THostEvents Host{Methods};

    // An empty slip of the device's width.
    TSlip NewSlip() const;
    // Has the host print it now, between the device's header and footer. A failure is only logged.
    void RequestPrintSlip(const TSlip& slip) const;

    // TransDate and TransTime.
    void SetServerTime(DATE time) const;
    std::string Moment() const { return Methods.TransDate + ' ' + Methods.TransTime; }
};

// The cashier's message boxes.
bool Confirm(std::string_view question);
void ShowError(std::string_view message);

// Runs a step after whose failure the dialogue goes on, provided that the gateway or the host has explained it.
void ShowingComErrors(auto step) {
    try {
        step();
    } catch (const EOleException& error) {
        LogWriteMode(std::string("OleException: ") + error.what());
        ShowError(error.what());
    }
}
