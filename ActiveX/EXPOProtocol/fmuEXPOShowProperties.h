// The settings form of the Expobank protocol.
#pragma once

#include "ActiveX/EXPOProtocol/untEXPOTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmEXPOShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmEXPOShowProperties(TEXPOProperties& settings);
};
