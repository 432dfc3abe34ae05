// The settings form of the discount server.
#pragma once

#include "ActiveX/AstorProtocol/untAstorTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmAstorShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmAstorShowProperties(TAstorProperties& settings);
};
