#include "ActiveX/UNICOMMProtocol/fmuUNICOMMShowProperties.h"

TfrmUNICOMMShowProperties::TfrmUNICOMMShowProperties(TUNICOMMProperties& settings)
    : TfrmProtocolProp("Параметры АС \"UNICOMM\"") {
    Number("Номер терминала:", settings.TerminalNumber, 1, 99999999);
}
