// The settings form of the PULSAR file protocol.
#pragma once

#include "ActiveX/PULSSAProtocol/untPULSSATypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmPULSSAShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmPULSSAShowProperties(TPULSSAProperties& settings);
};
