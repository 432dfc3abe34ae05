#include "ActiveX/BSPProtocol/untBSPTypes.h"

#include "ActiveX/base/untOperationTypes.h"

TBSPProperties::TBSPProperties() : TCommonProperties("\\BSP_Protocol") {
    SetDefaults();
}

void TBSPProperties::Describe(TSettingsRows& rows) {
    rows.Number("TypeCardReader", TypeCardReader, kTillReader);
}
