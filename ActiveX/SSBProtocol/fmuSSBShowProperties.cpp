#include "ActiveX/SSBProtocol/fmuSSBShowProperties.h"

#include "ActiveX/exchange/fmuPcxProperties.h"

TfrmSSBShowProperties::TfrmSSBShowProperties(TSSBProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Спасибо от сбербанка\"") {
    AddPcxGroups(*this, settings);
    OkButton().SetText("ОК");
}
