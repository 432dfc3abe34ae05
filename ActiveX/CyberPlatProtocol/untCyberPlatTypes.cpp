#include "ActiveX/CyberPlatProtocol/untCyberPlatTypes.h"

TCyberPlatProperties::TCyberPlatProperties()
    : TOperatorsProperties("\\CYBERPLAT_Protocol", TListedHostRegistry::WriteOnly) {
    SetDefaults();
}

void TCyberPlatProperties::Describe(TSettingsRows& rows) {
    DescribeOperators(rows);
    rows.Flag("SecondResponse", SecondResponse, true).AsDigit();
    rows.Text("TerminalID", TerminalID, "17032").WhenMissing("1").NotEmptyInRegistry();
    rows.Number("StatusTimeout", StatusTimeout, 10);
    rows.Text("DealerCode", DealerCode, "17031").WhenMissing("1").NotEmptyInRegistry();
    rows.Text("OperatorCode", OperatorCode, "17034").NotEmptyInRegistry();
    rows.Text("SecretKeyPass", SecretKeyPass, "5928146037").NotEmptyInRegistry().Protected();
    rows.Number("PublicKeySerial", PublicKeySerial, 64182);
    rows.Text("URL", URL, "https://gateway.invalid/cgi-bin/").NotEmptyInRegistry();
}
