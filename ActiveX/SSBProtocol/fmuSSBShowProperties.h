// The settings form of the Sberbank bonus programme.
#pragma once

#include "ActiveX/SSBProtocol/untSSBTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmSSBShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmSSBShowProperties(TSSBProperties& settings);
};
