#include "ActiveX/base/fmuProtocolPropCustom.h"

void TfrmProtocolProp::CutSymbolRow(std::string& symbol) {
    Symbol("Символ разделения слипов:", symbol);
}
