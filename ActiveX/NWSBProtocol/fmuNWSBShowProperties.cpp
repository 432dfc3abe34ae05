#include "ActiveX/NWSBProtocol/fmuNWSBShowProperties.h"

#include "ActiveX/pinpad/fmuPINPadVeryFone1000.h"

TfrmNWSBShowProperties::TfrmNWSBShowProperties(TNWSBProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Банковские Информационные Технологии\"") {
    Check("Шифрование файла ключом:", settings.UseHardKeyCrypt);
    Text("ID терминала:", settings.TerminalID).SetMaxLength(8);
    Text("Категория точки обслуживания:", settings.MerchCategoryCode).SetMaxLength(4);
    Memo("Английское\r\nнаименование\r\nточки обслуживания:", settings.MerchEngName).Rows = 3;
    Memo("Подвал слипа\r\nотмены оплаты:", settings.SlipFooterCancel).Rows = 3;
    Subform<TfrmPINPadVeryFone1000>("PIN-пад...", settings.PINPadParams);
}
