// The settings form of the AbsolutPlat protocol. Its services are edited in the operators dialog.
#pragma once

#include "ActiveX/APProtocol/untAPTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmAPShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmAPShowProperties(TAPProperties& settings);
};
