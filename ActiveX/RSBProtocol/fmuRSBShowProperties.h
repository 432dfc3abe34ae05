// The settings form of the Rosselkhozbank protocol.
#pragma once

#include "ActiveX/RSBProtocol/untRSBTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmRSBShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmRSBShowProperties(TRSBProperties& settings);
};
