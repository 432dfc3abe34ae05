#include "ActiveX/SBProtocol/untSBTypes.h"

TSBProperties::TSBProperties() : TCommonProperties("\\SB_Protocol") {
    SetDefaults();
}

void TSBProperties::Describe(TSettingsRows& rows) {
    rows.Number("TypeCardReader", TypeCardReader, kTillReader);
    rows.Text("CutSymbol", CutSymbol).AsLetterHex().KeptWhenMissingInText();
}
