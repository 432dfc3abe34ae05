#include "ActiveX/SmartConnectorProtocol/untSmartConnectorTypes.h"

TSmartConnectorProperties::TSmartConnectorProperties() : TCommonProperties("\\PULSSC_Protocol") {
    SetDefaults();
}

void TSmartConnectorProperties::Describe(TSettingsRows& rows) {
    rows.Text("TerminalID", TerminalID, "00000000").NotEmptyInRegistry();
    rows.Number("TypeAddText", TypeAddText, kSlipDriverAndCentre);
    rows.Flag("PrintErrorSlips", PrintErrorSlips, false).AsDigit();
    rows.Nested("PINPadProps", PINPadProps, '\2');
}
