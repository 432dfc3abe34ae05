/*
 * Ties each setting to its stored name and default in one table, and converts the invitation
 * time-out to milliseconds.
 */
#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVTypes.h"

namespace {

constexpr int kFirstMilliseconds = 1000;

}  // namespace

TPULSSAEMVProperties::TPULSSAEMVProperties() : TCommonProperties("\\PULSSAEMV_Protocol") {
    // Called in the constructor's body, when the members exist and a virtual call from the base
    // already reaches this class's Describe.
    SetDefaults();
}

int TPULSSAEMVProperties::InvitationMs() const {
    // The default 4 becomes 4000 ms, and a stored 4000 stays 4000. The border is exact: 999 still
    // counts as seconds.
    return ENQTimeOut >= kFirstMilliseconds ? ENQTimeOut : ENQTimeOut * 1000;
}

void TPULSSAEMVProperties::Describe(TSettingsRows& rows) {
    rows.Text("ServerIP", ServerIP, "127.0.0.1").NotEmptyInRegistry();
    rows.Number("KKMPort", KKMPort, 3030);
    rows.Number("TerminalPort", TerminalPort, 3031);
    rows.Number("PacketTimeOut", PacketTimeOut, 45);
    rows.Number("ASKTimeOut", ASKTimeOut, 5);
    rows.Number("NAKCount", NAKCount, 3);
    rows.Number("ENQTimeOut", ENQTimeOut, 4);
    rows.Number("ENQCount", ENQCount, 5);
    rows.Text("TerminalID", TerminalID, "00000000").NotEmptyInRegistry();
    rows.Text("MerchNumber", MerchNumber, std::string(15, '0')).NotEmptyInRegistry();
    rows.Number("MsgNumberECR", MsgNumberECR, 0);
    rows.Flag("UsePinPad", UsePinPad, true);
    rows.Number("TypeAddText", TypeAddText, kDriverAndHostLines);
    rows.Number("CancelAddTrans", CancelAddTrans, 0);
    rows.Nested("PINPadProps", PINPadParams, '\2');
}
