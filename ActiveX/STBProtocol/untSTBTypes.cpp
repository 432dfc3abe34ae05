#include "ActiveX/STBProtocol/untSTBTypes.h"

TSTBProperties::TSTBProperties() : TCommonProperties("\\STB_Protocol") {
    SetDefaults();
}

void TSTBProperties::Describe(TSettingsRows& rows) {
    rows.Nested("PINPadProps", PINPadParams, '\2');
}
