#include "ActiveX/CityNetProtocol/fmuCityNetShowProperties.h"

TfrmCityNetShowProperties::TfrmCityNetShowProperties(TCityNetProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Ситинет\"") {
    Group("Параметры кассы");
    Text("ID терминала:", settings.TerminalID);
}
