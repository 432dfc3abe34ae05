// The packets of the EFTPOS micro-module, and the data of its authorisation packet 6-0.
#pragma once

#include <string>
#include <string_view>

// One packet as it came from the library.
struct TUCSCommand {
    char PacketClass = 0;
    char PacketCode = 0;
    std::string TID;
    int DataLength = 0;
    std::string Data;

    bool Is(char packetClass, char packetCode) const { return PacketClass == packetClass && PacketCode == packetCode; }
};

// A packet as the library leaves it in its buffer: class, code, TID of ten characters, a length of two hexadecimal
// digits and the data, each text ending at its first NUL.
TUCSCommand ReadUCSPacket(std::string_view buffer);

struct TUCSAuthorisationResponseData {
    char OpType = 0;
    std::string TransSum;
    std::string TransCurrency;
    std::string Date;  // In the locale's short form; the present day's where the packet's does not convert.
    std::string Time;
    std::string MerchantID;
    std::string UniqueRef;
    std::string ResponseCode;
    std::string ConfirmCode;
    std::string CardDetails;  // The card number, "=" and its expiry.
    std::string CardType;
    std::string Message;
    std::string AdditionalData;
};

TUCSAuthorisationResponseData ParseUCSAuthorisation(const std::string& data);
// The data as the log may show it: the card details as the masked card number alone.
std::string UCSAuthorisationForLog(const std::string& data);
// The parsed fields as the log shows them, with the same card details.
std::string UCSAuthorisationFieldsForLog(const TUCSAuthorisationResponseData& data);
