// The settings forms of the two Golden Crown protocols.
#pragma once

#include "ActiveX/GCProtocol/untGCTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmGCShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmGCShowProperties(TGCProperties& settings);
};

class TfrmGCSCShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmGCSCShowProperties(TGCSCProperties& settings);

private:
    bool kinds_[kGCSCCardTypes] = {};
};
