// The settings form of the Sberbank protocol.
#pragma once

#include "ActiveX/SBProtocol/untSBTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmSBShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmSBShowProperties(TSBProperties& settings);
};
