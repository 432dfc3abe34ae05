// The settings form of the Gazprombank file protocol.
#pragma once

#include "ActiveX/GPCProtocol/untGPCTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmGPCShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmGPCShowProperties(TGPCProperties& settings);
};
