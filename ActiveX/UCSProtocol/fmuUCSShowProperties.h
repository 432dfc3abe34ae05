// The settings form of the UCS EFTPOS protocol.
#pragma once

#include "ActiveX/UCSProtocol/untUCSTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmUCSShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmUCSShowProperties(TUCSProperties& settings);
};
