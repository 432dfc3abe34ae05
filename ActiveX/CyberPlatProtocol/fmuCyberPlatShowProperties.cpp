#include "ActiveX/CyberPlatProtocol/fmuCyberPlatShowProperties.h"

#include <climits>

TfrmCyberPlatShowProperties::TfrmCyberPlatShowProperties(TCyberPlatProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Киберплат\"", TFormStyle::NoCloseBox) {
    constexpr int kLongestCode = 26;
    Number("Таймаут проверки статуса платежа, с:", settings.StatusTimeout, 0, INT_MAX);
    Check("Проверять статус платежа в случае ошибки:", settings.SecondResponse);
    Text("Код дилера:", settings.DealerCode).SetMaxLength(kLongestCode);
    Text("Код точки приёма:", settings.TerminalID).SetMaxLength(kLongestCode);
    Text("Код оператора:", settings.OperatorCode).SetMaxLength(kLongestCode);
    Password("Пароль секретного ключа:", settings.SecretKeyPass).SetMaxLength(kLongestCode);
    Number("Серийный номер открытого ключа:", settings.PublicKeySerial, 0, INT_MAX);
    Text("URL провайдера услуг:", settings.URL).Columns = 36;
}
