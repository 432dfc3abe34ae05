// The settings form of the protocol of Bank Information Technologies. The hardware key's settings are not on it.
#pragma once

#include "ActiveX/NWSBProtocol/untNWSBTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmNWSBShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmNWSBShowProperties(TNWSBProperties& settings);
};
