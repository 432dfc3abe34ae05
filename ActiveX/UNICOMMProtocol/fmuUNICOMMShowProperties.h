// The settings form of the UNICOMM protocol.
#pragma once

#include "ActiveX/UNICOMMProtocol/untUNICOMMTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmUNICOMMShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmUNICOMMShowProperties(TUNICOMMProperties& settings);
};
