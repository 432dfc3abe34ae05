// The settings of the PULSAR EMV protocol: the server's address and the link's time-outs, the till's identifiers, the
// slip's layout and the PIN pad that the server drives through the bridge.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadSC5000Params.h"

class TPULSSAEMVProperties final : public TCommonProperties {
public:
    enum { kDriverAndHostLines = 0, kHostLinesOnly = 1 };

    TPULSSAEMVProperties();

    std::string ServerIP;
    int KKMPort{};
    int TerminalPort{};  // Where the bridge listens for the server.
    // In seconds.
    int PacketTimeOut{};
    int ASKTimeOut{};
    int NAKCount{};
    // Seconds, or milliseconds from 1000 on, as older settings hold it.
    int ENQTimeOut{};
    int ENQCount{};
    std::string TerminalID;
    std::string MerchNumber;
    int MsgNumberECR{};
    bool UsePinPad{};
    int TypeAddText{};
    int CancelAddTrans{};  // The transaction type of a cancelled refund: 0 sends a payment, 9 a cancellation.
    TPINPadSC5000Params PINPadParams;

    // The wait for the server's invitation.
    int InvitationMs() const;

private:
    void Describe(TSettingsRows& rows) override;
};
