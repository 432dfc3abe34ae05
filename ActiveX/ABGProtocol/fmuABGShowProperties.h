// The settings form of the ABG-compatible protocol.
#pragma once

#include "ActiveX/ABGProtocol/untABGTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmABGShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmABGShowProperties(TABGProperties& settings);
};
