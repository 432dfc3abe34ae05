#include "ActiveX/RSBProtocol/untRSBTypes.h"

TRSBProperties::TRSBProperties() : TCommonProperties("\\RSB_Protocol") {
    SetDefaults();
}

void TRSBProperties::Describe(TSettingsRows& rows) {
    rows.Number("TcpCom", TcpCom, kTcp);
    rows.Text("ServerIP", ServerIP, "127.0.0.1").NotEmptyInRegistry();
    // Installed tills have the other port in the registry.
    rows.Number("KKMPort", KKMPort, 8888).WhenMissingInRegistry(3030);
    rows.Number("PortNumber", RSBPortNumber, 1).RegistryName("RSBPortNumber");
    rows.Number("PortSpeed", RSBPortSpeed, 12).RegistryName("RSBPortSpeed");
    rows.Number("PortStopBits", RSBPortStopBits, 0).RegistryName("RSBPortStopBits");
    rows.Number("PortDataBits", RSBPortDataBits, 4).RegistryName("RSBPortDataBits");
    rows.Number("PortParity", RSBPortParity, 0).RegistryName("RSBPortParity");
    rows.Text("TerminalID", TerminalID, "00000000").NotEmptyInRegistry();
    rows.Text("MerchNumber", MerchNumber, "00000000").NotEmptyInRegistry();
    rows.Number("MsgNumberECR", MsgNumberECR, 0);
}
