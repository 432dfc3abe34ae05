#include "ActiveX/ABGProtocol/fmuABGShowProperties.h"

#include "ActiveX/pinpad/fmuPINPadVeryFone1000.h"

TfrmABGShowProperties::TfrmABGShowProperties(TABGProperties& settings)
    : TfrmProtocolProp("Параметры АС \"ABG-совместимые\"") {
    Check("Генерировать финансовый отчет:", settings.GenerateFinReport);
    Check("Запрос подтверждения при возникновении ошибок:", settings.ShowErrorPrompt);
    Check("Всегда скрывать номер карты:", settings.AlwaysHideCard);
    Choice("Транзакция отмены:", {"Void", "Reversal"}, settings.CancelTrans);
    Choice("Кодовая страница:", {"Windows 1251", "Dos 866"}, settings.CodePage);
    Subform<TfrmPINPadVeryFone1000>("PIN-пад...", settings.PINPadParams);
}
