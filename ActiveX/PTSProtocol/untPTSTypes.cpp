#include "ActiveX/PTSProtocol/untPTSTypes.h"

#include "ActiveX/base/untOperationTypes.h"

TPTSProperties::TPTSProperties() : TCommonProperties("\\PTS_Protocol") {
    SetDefaults();
    // The terminal's line, until the settings say otherwise.
    PINPadParams.PortNumber = 1;
    PINPadParams.PortSpeed = 115200;
}

void TPTSProperties::Describe(TSettingsRows& rows) {
    rows.Number("TypeCardReader", TypeCardReader, kTillReader);
    rows.Number("RefundTrans", RefundTrans, static_cast<int>(TTransType::Refund));
    rows.Nested("PINPadProps", PINPadParams, '\2');
}
