#include "ActiveX/UCSProtocol/untUCSTypes.h"

// The subkey's name is also that of the ABG-compatible protocol, whose values have other names.
TUCSProperties::TUCSProperties() : TCommonProperties("\\UCS_Protocol") {
    SetDefaults();
}

void TUCSProperties::Describe(TSettingsRows& rows) {
    rows.Text("CfgPath", CfgPath, "..\\micromgl.cfg").NotEmptyInRegistry();
}
