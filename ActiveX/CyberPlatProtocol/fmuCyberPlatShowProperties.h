// The settings form of the CyberPlat protocol.
#pragma once

#include "ActiveX/CyberPlatProtocol/untCyberPlatTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmCyberPlatShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmCyberPlatShowProperties(TCyberPlatProperties& settings);
};
