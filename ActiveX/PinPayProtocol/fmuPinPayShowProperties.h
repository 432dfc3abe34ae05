// The settings form of the PinPay protocol.
#pragma once

#include "ActiveX/PinPayProtocol/untPinPayTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmPinPayShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmPinPayShowProperties(TPinPayProperties& settings);

private:
    void InputTypeChecks(int& inputTypes);
};
