#include "ActiveX/TSProtocol/untTSTypes.h"

TTSProperties::TTSProperties() : TCommonProperties("\\TS_Protocol") {
    SetDefaults();
}

void TTSProperties::Describe(TSettingsRows& rows) {
    rows.Text("ServerIP", ServerIP, "127.0.0.1");
    rows.Number("ServerPort", ServerPort, 16500);
    rows.Number("TypeCardReader", TypeCardReader, kBankReader);
    rows.Text("CutSymbol", CutSymbol).KeptWhenMissingInText();
    rows.Text("MerchantID", MerchantID).MaxLength(kMerchantIDLength);
    rows.Number("SummTransmission", SummTransmission, kInKopecks);
}
