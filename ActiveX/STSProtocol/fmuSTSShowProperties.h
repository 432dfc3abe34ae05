// The settings form of the STS protocol.
#pragma once

#include "ActiveX/STSProtocol/untSTSTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmSTSShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmSTSShowProperties(TSTSProperties& settings);
};
