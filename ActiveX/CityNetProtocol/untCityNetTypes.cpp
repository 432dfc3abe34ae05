#include "ActiveX/CityNetProtocol/untCityNetTypes.h"

TCityNetProperties::TCityNetProperties() : TCommonProperties("\\CITYNET_Protocol") {
    SetDefaults();
}

void TCityNetProperties::Describe(TSettingsRows& rows) {
    rows.Text("TerminalID", TerminalID, "00000000");
}
