// The settings of the Rosselkhozbank protocol.
#pragma once

#include "ActiveX/base/untCommonProperties.h"

class TRSBProperties final : public TCommonProperties {
public:
    enum { kTcp = 0, kSerial = 1 };

    TRSBProperties();

    int TcpCom{};
    std::string ServerIP;
    int KKMPort{};
    std::string TerminalID;
    std::string MerchNumber;
    int MsgNumberECR{};  // Of the next packet.
    // Indexes into the serial device's tables.
    int RSBPortNumber{};
    int RSBPortSpeed{};
    int RSBPortParity{};
    int RSBPortDataBits{};
    int RSBPortStopBits{};

private:
    void Describe(TSettingsRows& rows) override;
};
