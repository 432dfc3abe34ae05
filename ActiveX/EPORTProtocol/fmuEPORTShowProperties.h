// The settings form of the e-port protocol.
#pragma once

#include "ActiveX/EPORTProtocol/untEPORTTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmEPORTShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmEPORTShowProperties(TEPORTProperties& settings);
};
