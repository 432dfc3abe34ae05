#include "ActiveX/ManzanaProtocol/fmuManzanaShowProperties.h"

TfrmManzanaShowProperties::TfrmManzanaShowProperties(TManzanaProperties& settings)
    : TfrmProtocolProp("Параметры ПЛ Manzana Loyalty") {
    Text("URL:", settings.URL).Columns = 36;
    Text("Имя:", settings.Login);
    Password("Пароль:", settings.Password);
    Text("Организация:", settings.OrgName);
    Text("Идентификатор организации:", settings.Organization);
    Text("Идентификатор подразделения:", settings.BusinessUnit);
}
