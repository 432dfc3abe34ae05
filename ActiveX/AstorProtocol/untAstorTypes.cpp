#include "ActiveX/AstorProtocol/untAstorTypes.h"

TAstorProperties::TAstorProperties() : TCommonProperties("\\Astor_Protocol") {
    SetDefaults();
}

void TAstorProperties::Describe(TSettingsRows& rows) {
    rows.Number("ShopID", ShopID, 0);
    rows.Flag("AllowMagneticCards", AllowMagneticCards, true).AsDigit();
    rows.Flag("AllowBarcodeCards", AllowBarcodeCards, true).AsDigit();
}
