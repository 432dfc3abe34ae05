#include "ActiveX/SSBProtocol/untSSBTypes.h"

TSSBProperties::TSSBProperties() : TCommonProperties("\\SSB_Protocol") {
    SetDefaults();
}

void TSSBProperties::Describe(TSettingsRows& rows) {
    DescribePcx(rows);
}
