#include "ActiveX/SKProtocol/fmuSKShowProperties.h"

#include "ActiveX/exchange/fmuPcxProperties.h"

TfrmSKShowProperties::TfrmSKShowProperties(TSKProperties& settings)
    : TfrmProtocolProp("Параметры АС \"ПЦ \"ЦФТ - Лояльность\"\"") {
    AddPcxGroups(*this, settings);
    Group("Текст в слипе offline ничисления");
    Memo("", settings.PrintScript).Rows = 5;
    EndGroup();
    OkButton().SetText("ОК");
}
