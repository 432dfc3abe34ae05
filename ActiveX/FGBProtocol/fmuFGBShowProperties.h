// The settings form of the Byurokrat protocol.
#pragma once

#include "ActiveX/FGBProtocol/untFGBTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmFGBShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmFGBShowProperties(TFGBProperties& settings);
};
