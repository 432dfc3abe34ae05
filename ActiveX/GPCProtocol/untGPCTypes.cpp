#include "ActiveX/GPCProtocol/untGPCTypes.h"

TGPCProperties::TGPCProperties() : TCommonProperties("\\GPC_Protocol") {
    SetDefaults();
}

void TGPCProperties::Describe(TSettingsRows& rows) {
    rows.Nested("PINPadProps", PINPadParams, '\2');
}
