#include "ActiveX/SBProtocol/fmuSBShowProperties.h"

TfrmSBShowProperties::TfrmSBShowProperties(TSBProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Сбербанк России\"") {
    CardReaderRow(settings.TypeCardReader);
    CutSymbolRow(settings.CutSymbol);
}
