// The settings form of the GPLS protocol.
#pragma once

#include "ActiveX/GPLSProtocol/untGPLSTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmGPLSShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmGPLSShowProperties(TGPLSProperties& settings);
};
