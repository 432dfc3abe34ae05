// The settings form of the Arcus II protocol.
#pragma once

#include "ActiveX/ArcusProtocol/untArcusTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmArcusShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmArcusShowProperties(TArcusProperties& settings);
};
