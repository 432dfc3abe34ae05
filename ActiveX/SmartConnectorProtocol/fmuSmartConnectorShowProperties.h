// The settings form of the protocol "INPAS SMARTSALE".
#pragma once

#include "ActiveX/SmartConnectorProtocol/untSmartConnectorTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmSmartConnectorShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmSmartConnectorShowProperties(TSmartConnectorProperties& settings);
};
