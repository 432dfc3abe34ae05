// The settings form of the Manzana Loyalty protocol.
#pragma once

#include "ActiveX/ManzanaProtocol/untManzanaTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmManzanaShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmManzanaShowProperties(TManzanaProperties& settings);
};
