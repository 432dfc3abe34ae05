// What the settings forms of the PIN pads share: the lists of the line and the connection test.
#pragma once

#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmPINPadCustom : public TfrmProtocolProp {
public:
    using TfrmProtocolProp::TfrmProtocolProp;

protected:
    TComboBox& PortChoice(int& portNumber);
    static TSelectItem SpeedItem(int baud, int id);
    // `connect` throws when the pad does not answer as it should; the operator sees why, and the form stays.
    void TestButton(TNotifyEvent connect);
};
