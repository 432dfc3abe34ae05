#include "ActiveX/PULSSAProtocol/untPULSSATypes.h"

#include "ActiveX/base/untOperationTypes.h"

TPULSSAProperties::TPULSSAProperties() : TCommonProperties("\\PULSSA_Protocol") {
    SetDefaults();
}

void TPULSSAProperties::Describe(TSettingsRows& rows) {
    rows.Text("TerminalID", TerminalID, "00000000");
    rows.Text("MerchNumber", MerchNumber, std::string(15, '0'));
    rows.Number("MsgNumberECR", MsgNumberECR, 0).Strict();
    rows.Flag("EnableMAC", EnableMAC, false).Strict();
    rows.Number("TypeCardReader", TypeCardReader, kTillReader).Strict();
    rows.Nested("PINPadProps", PINPadParams, '\2');
}
