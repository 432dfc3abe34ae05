#include "ActiveX/ArcusProtocol/untArcusTypes.h"

TArcusProperties::TArcusProperties() : TCommonProperties("\\Arcus_Protocol") {
    SetDefaults();
}

void TArcusProperties::Describe(TSettingsRows& rows) {
    rows.Number("CloseDayOpCode", CloseDayOpCode, 7);
    rows.Number("JournalOpCode", JournalOpCode, 6);
}
