// The settings form of the Elcom protocol, and the editor of its list of answer codes.
#pragma once

#include "ActiveX/EECProtocol/untEECTypes.h"
#include "ActiveX/base/fmuProtocolPropCustom.h"

class TfrmEECShowProperties : public TfrmProtocolProp {
public:
    explicit TfrmEECShowProperties(TEECProperties& settings);
};

// Its OK changes the list at once, whatever becomes of the settings form that opened it.
class TfrmEECErrors : public TRowForm {
public:
    explicit TfrmEECErrors(TEECProperties& settings);

private:
    std::string text_;
};
