#include "ActiveX/RumbaProtocol/untRumbaTypes.h"

TRumbaProperties::TRumbaProperties() : TCommonProperties("\\RUMBA_Protocol") {
    SetDefaults();
}

void TRumbaProperties::Describe(TSettingsRows& rows) {
    rows.Text("DBPath", DBPath).Protected();
    rows.Number("TypeIdentif", TypeIdentif, ByCard).Strict();
}
