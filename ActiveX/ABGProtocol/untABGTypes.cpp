#include "ActiveX/ABGProtocol/untABGTypes.h"

// The key has another protocol's name, and installed tills keep their settings under it.
TABGProperties::TABGProperties() : TCommonProperties("\\UCS_Protocol") {
    SetDefaults();
}

void TABGProperties::Describe(TSettingsRows& rows) {
    rows.Flag("GenerateFinReport", GenerateFinReport, true);
    rows.Flag("ShowErrorPrompt", ShowErrorPrompt, false);
    rows.Number("CancelTrans", CancelTrans, kCancelByVoid);
    rows.Number("CodePage", CodePage, kDos866);
    rows.Flag("AlwaysHideCard", AlwaysHideCard, true);
    rows.Nested("PINPadProps", PINPadParams, '\2');
}
