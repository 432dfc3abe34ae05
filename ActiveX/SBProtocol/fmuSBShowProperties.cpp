#include "ActiveX/SBProtocol/fmuSBShowProperties.h"

TfrmSBShowProperties::TfrmSBShowProperties(TSBProperties& settings)
    : TfrmProtocolProp("Параметры АС \"Сбербанк России\"") {
    Choice("Использовать ридер:", {"Кассового терминала", "Банковского терминала"}, settings.TypeCardReader);
    CutSymbolRow(settings.CutSymbol);
}
