// The settings form of the hotel system.
#pragma once

#include "ActiveX/RumbaProtocol/untRumbaTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmRUMBAShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmRUMBAShowProperties(TRumbaProperties& settings);
};
