#include "ActiveX/UNICOMMProtocol/untUNICOMMTypes.h"

TUNICOMMProperties::TUNICOMMProperties() : TCommonProperties("\\UNICOMM_Protocol") {
    SetDefaults();
}

void TUNICOMMProperties::Describe(TSettingsRows& rows) {
    rows.Number("TerminalNumber", TerminalNumber, 1);
}
