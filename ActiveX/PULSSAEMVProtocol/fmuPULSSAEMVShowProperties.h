// The settings form of the PULSAR EMV protocol.
#pragma once

#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmPULSSAEMVShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmPULSSAEMVShowProperties(TPULSSAEMVProperties& settings);

private:
    // A value below `min` is shown raised to it; above, only the number of digits limits it.
    void Limited(std::string_view label, int& value, int min, int digits);
};
