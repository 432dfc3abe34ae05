#include "ActiveX/EXPOProtocol/untEXPOTypes.h"

TEXPOProperties::TEXPOProperties() : TCommonProperties("\\EXPO_Protocol") {
    SetDefaults();
}

void TEXPOProperties::Describe(TSettingsRows& rows) {
    rows.Text("MSS", MSS);
    rows.Nested("PINPadProps", PINPadParams, '\2');
}
