// The settings form of the Bank Saint-Petersburg protocol.
#pragma once

#include "ActiveX/BSPProtocol/untBSPTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmBSPShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmBSPShowProperties(TBSPProperties& settings);
};
