#include "ActiveX/ManzanaProtocol/untManzanaTypes.h"

TManzanaProperties::TManzanaProperties() : TCommonProperties("\\Manzana_Protocol", TListedHostRegistry::WriteOnly) {
    SetDefaults();
}

void TManzanaProperties::Describe(TSettingsRows& rows) {
    rows.Text("URL", URL).OmitEmpty();
    rows.Text("Login", Login).OmitEmpty();
    rows.Text("Password", Password).OmitEmpty().Protected();
    rows.Text("OrgName", OrgName).OmitEmpty();
    rows.Text("Organization", Organization).OmitEmpty();
    rows.Text("BusinessUnit", BusinessUnit).OmitEmpty();
    rows.Text("NamespaceHost", NamespaceHost).OmitEmpty().OmitEmptyInRegistry();
}
