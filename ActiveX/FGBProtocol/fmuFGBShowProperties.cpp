#include "ActiveX/FGBProtocol/fmuFGBShowProperties.h"

#include <climits>

TfrmFGBShowProperties::TfrmFGBShowProperties(TFGBProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Бюрократ\"", TFormStyle::NoCloseBox) {
    Text("Идентификатор точки обслуживания:", settings.MerchNumber).SetMaxLength(20);
    Text("Идентификатор кассы:", settings.TerminalID).SetMaxLength(3).SetUpperCase();
    Number("Таймаут удаления файла сервером, мс:", settings.DeleteTimeout, 0, INT_MAX);
}
