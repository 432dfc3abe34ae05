// The form of one operator. It edits the operator as the cashier types; "Отмена" undoes nothing.
#pragma once

#include "ActiveX/operators/untOperatorProperties.h"
#include "common/ui/RowForm.h"

// GPLS takes its operators from the payment system, so nothing of them can be edited.
inline constexpr int kGPLSProtocolID = 20;

class TfrmOperator : public TRowForm {
public:
    // The protocol decides which fields are enabled.
    TfrmOperator(TOperatorProperties& edited, int protocolId);

private:
    TControl& Amount(std::string_view label, double& value);
    // Makes each change of the control store the whole form.
    TControl& Live(TControl& control, bool enabled);
};
