#include "ActiveX/EXPOProtocol/fmuEXPOShowProperties.h"

#include "ActiveX/pinpad/fmuPINPadVeryFone1000.h"

TfrmEXPOShowProperties::TfrmEXPOShowProperties(TEXPOProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Экспобанк\"") {
    Text("Код торговой точки: ", settings.MSS).SetMaxLength(4);
    Subform<TfrmPINPadVeryFone1000>("PIN-пад...", settings.PINPadParams);
}
