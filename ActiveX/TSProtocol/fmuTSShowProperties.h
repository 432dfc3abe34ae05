// The settings form of the TRPOS protocol.
#pragma once

#include "ActiveX/TSProtocol/untTSTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmTSShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmTSShowProperties(TTSProperties& settings);

    TNotifyEvent OnServiceMenu;

private:
    void RunServiceMenu();
};
