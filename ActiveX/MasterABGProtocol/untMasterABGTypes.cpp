#include "ActiveX/MasterABGProtocol/untMasterABGTypes.h"

TMasterABGProperties::TMasterABGProperties() : TOperatorsProperties("\\MasterABG_Protocol") {
    SetDefaults();
}

void TMasterABGProperties::Describe(TSettingsRows& rows) {
    DescribeOperators(rows);
    rows.Text("TerminalID", TerminalID);
    rows.Text("MerchN", MerchN);
    rows.Flag("GenerateFinReport", GenerateFinReport, true);
    rows.Flag("ShowErrorPrompt", ShowErrorPrompt, false);
    rows.Number("CodePage", CodePage, kDos866);
    rows.Nested("PINPadProps", PINPadParams, '\2');
}
