// The settings form of the CFT loyalty centre.
#pragma once

#include "ActiveX/SKProtocol/untSKTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmSKShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmSKShowProperties(TSKProperties& settings);
};
