// The settings form of the PTS protocol.
#pragma once

#include "ActiveX/PTSProtocol/untPTSTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmPTSShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmPTSShowProperties(TPTSProperties& settings);
};
