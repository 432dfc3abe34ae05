#include "ActiveX/BSPProtocol/fmuBSPShowProperties.h"

TfrmBSPShowProperties::TfrmBSPShowProperties(TBSPProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Банк Санкт-Петербург\"") {
    CardReaderRow(settings.TypeCardReader);
}
