#include "ActiveX/AstorProtocol/fmuAstorShowProperties.h"

#include <climits>

TfrmAstorShowProperties::TfrmAstorShowProperties(TAstorProperties& settings)
    : TfrmProtocolProp("Параметры АС \"RS.Loyalty.АСТОР\"") {
    Number("Идентификатор магазина:", settings.ShopID, 0, INT_MAX).SetUpDownButtons();
    Check("Использовать магнитные карты:", settings.AllowMagneticCards);
    Check("Использовать карты со штрихкодом:", settings.AllowBarcodeCards);
    OkButton().SetText("ОК");
}
