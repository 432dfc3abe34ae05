// The settings form of the Rucom protocol.
#pragma once

#include "ActiveX/RUCOMProtocol/untRUCOMTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmRUCOMShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmRUCOMShowProperties(TRucomProperties& settings);

    // Opens the terminal software's own settings.
    TNotifyEvent OnShowConfig;

private:
    void ShowConfig();
};
