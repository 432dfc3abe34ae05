#include "ActiveX/GCProtocol/untGCTypes.h"

#include "ActiveX/base/untOperationTypes.h"

TGCProperties::TGCProperties() : TCommonProperties("\\GC_Protocol") {
    SetDefaults();
}

void TGCProperties::Describe(TSettingsRows& rows) {
    rows.Text("AddParam", AddParam);
}

TGCSCProperties::TGCSCProperties() : TCommonProperties("\\GCSC_Protocol") {
    SetDefaults();
}

void TGCSCProperties::SetCardEnabled(int kind, bool enabled) {
    if (kind < 0 || kind >= 8) return;
    const int bit = 1 << kind;
    EnabledCards = (enabled ? EnabledCards | bit : EnabledCards & ~bit) & 0xFF;
}

void TGCSCProperties::Describe(TSettingsRows& rows) {
    rows.Number("TypeCardReader", TypeCardReader, kTillReader);
    rows.Text("WareCode", WareCode);
    rows.Flag("NeedReplaceWareCode", NeedReplaceWareCode, false);
    rows.Text("SpecialWareCode", SpecialWareCode);
    rows.Number("EnabledCards", EnabledCards, -1).Strict();
    rows.Text("AddParam", AddParam);
}
