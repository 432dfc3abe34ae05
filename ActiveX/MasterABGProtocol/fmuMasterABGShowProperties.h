// The settings form of the Master-Bank protocol. Its operators have a dialog of their own.
#pragma once

#include "ActiveX/MasterABGProtocol/untMasterABGTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmMasterABGShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmMasterABGShowProperties(TMasterABGProperties& settings);
};
