#include "ActiveX/NWSBProtocol/untNWSBTypes.h"

TNWSBProperties::TNWSBProperties() : TCommonProperties("\\NWSB_Protocol") {
    SetDefaults();
}

void TNWSBProperties::Describe(TSettingsRows& rows) {
    rows.Flag("UseHardKeyCrypt", UseHardKeyCrypt, false).AsDigit().Strict();
    rows.Text("TerminalID", TerminalID);
    rows.Text("MerchEngName", MerchEngName).Lines('\4');
    rows.Text("MerchCategoryCode", MerchCategoryCode);
    rows.Text("SlipFooterCancel", SlipFooterCancel).Lines('\5');
    rows.Number("HardLockModule", HardLockModule, 0);
    rows.Text("HardLockKey1", HardLockKey1).Protected();
    rows.Text("HardLockKey2", HardLockKey2).Protected();
    rows.Nested("PINPadProps", PINPadParams, '\2');
}
