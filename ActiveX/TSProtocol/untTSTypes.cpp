#include "ActiveX/TSProtocol/untTSTypes.h"

TTSProperties::TTSProperties() : TCommonProperties("\\TS_Protocol") {
    SetDefaults();
}

void TTSProperties::Describe(TSettingsRows& rows) {
    rows.Text("ServerIP", ServerIP, "127.0.0.1");
    rows.Number("ServerPort", ServerPort, 16500);
    rows.Number("TypeCardReader", TypeCardReader, kTerminalReader);
    // A text without this line leaves the symbol as it is.
    rows.Text("CutSymbol", CutSymbol).WhenMissing(CutSymbol).WhenMissingInRegistry("");
    rows.Text("MerchantID", MerchantID).MaxLength(kMerchantIDLength);
    rows.Number("SummTransmission", SummTransmission, kInKopecks);
}
