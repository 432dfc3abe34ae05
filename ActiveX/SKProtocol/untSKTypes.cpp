#include "ActiveX/SKProtocol/untSKTypes.h"

TSKProperties::TSKProperties() : TCommonProperties("\\SK_Protocol") {
    SetDefaults();
}

void TSKProperties::Describe(TSettingsRows& rows) {
    DescribePcx(rows);
    // An empty template gives the default one back, in the text and in the registry.
    rows.Text("PrintScript", PrintScript, "%card%\r\n%terminal%\r\n%date%\r\n%sum%")
        .Lines('\b')
        .OmitEmpty()
        .NotEmptyInRegistry();
}
