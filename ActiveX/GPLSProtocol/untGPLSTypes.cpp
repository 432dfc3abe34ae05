#include "ActiveX/GPLSProtocol/untGPLSTypes.h"

TGPLSProperties::TGPLSProperties() : TOperatorsProperties("\\GPLS_Protocol", TListedHostRegistry::WriteOnly) {
    SetDefaults();
}

void TGPLSProperties::Describe(TSettingsRows& rows) {
    DescribeOperators(rows);
    rows.Text("URL", URL);
    rows.Text("Login", Login);
    rows.Text("Password", Password).Protected();
    // Hosts' texts of old lack the codes, and had these.
    rows.Text("DefSumWareCode", DefSumWareCode, "0")
        .WhenMissing("0000")
        .WhenMissingInRegistry("0")
        .NotEmptyInRegistry();
    rows.Text("DefCommissionWareCode", DefCommissionWareCode, "0")
        .WhenMissing("0000")
        .WhenMissingInRegistry("0")
        .NotEmptyInRegistry();
}
