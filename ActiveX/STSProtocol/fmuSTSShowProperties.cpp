#include "ActiveX/STSProtocol/fmuSTSShowProperties.h"

TfrmSTSShowProperties::TfrmSTSShowProperties(TSTSProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Системы Технологии Сопровождение\"") {
    Memo("Типы платежных систем:", settings.CardsTypes);
    CardReaderRow(settings.TypeCardReader);
}
