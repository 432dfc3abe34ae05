#include "ActiveX/MasterABGProtocol/fmuMasterABGShowProperties.h"

#include "ActiveX/pinpad/fmuPINPadVeryFone1000.h"

TfrmMasterABGShowProperties::TfrmMasterABGShowProperties(TMasterABGProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Мастер-Банк\"") {
    Check("Генерировать финансовый отчет:", settings.GenerateFinReport);
    Text("Номер теминала:", settings.TerminalID).SetMaxLength(8);
    Text("Номер точки обслуживания:", settings.MerchN).SetMaxLength(15);
    Choice("Кодовая страница:", {"Windows 1251", "Dos 866"}, settings.CodePage);
    Check("Запрос подтверждения при возникновении ошибок:", settings.ShowErrorPrompt);
    Subform<TfrmPINPadVeryFone1000>("PIN-пад...", settings.PINPadParams);
}
