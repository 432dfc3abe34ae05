#include "ActiveX/GPLSProtocol/fmuGPLSShowProperties.h"

TfrmGPLSShowProperties::TfrmGPLSShowProperties(TGPLSProperties& settings)
    : TfrmProtocolProp("Параметры АС \"ГПЛС\"", TFormStyle::NoCloseBox) {
    constexpr int kUrlColumns = 36;
    Text("URL:", settings.URL).Columns = kUrlColumns;
    Text("Имя:", settings.Login);
    Password("Пароль:", settings.Password);
    Text("Идентификатор зачисленной суммы:", settings.DefSumWareCode);
    Text("Идентификатор комиссии:", settings.DefCommissionWareCode);
}
