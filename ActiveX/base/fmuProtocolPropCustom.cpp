#include "ActiveX/base/fmuProtocolPropCustom.h"

void TfrmProtocolProp::CardReaderRow(int& reader) {
    Choice("Использовать ридер:", {"Кассового терминала", "Банковского терминала"}, reader);
}

void TfrmProtocolProp::CutSymbolRow(std::string& symbol) {
    Symbol("Символ разделения слипов:", symbol);
}
