// The binary messages of the PULSAR terminal software, in its exchange files and over its TCP link: a start byte, a
// length L of two bytes, fields of a tag, a length and a value, and a CRC-16 of all that. A message is L + 5 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/base/untRecordIdentity.h"
#include "common/rtl/DateTime.h"

// "Still working": one field 0x19 = "21".
inline const std::string kPulsarWaitMessage{"\x02\x05\x00\x19\x02\x00\x32\x31\xA5\xC2", 10};

// The failure of a frame whose CRC does not match.
inline constexpr char kPulsarBadCrcText[] = "Неверная контрольная сумма в файле";
// And of one whose length or fields reach past its end.
inline constexpr char kPulsarBadFrameText[] = "Неверный формат пакета";

// "1" sale, "4" cancellation, "29" refund; empty for any other type.
std::string PulsarOpCode(TTransType type);
// YYYYMMDDhhmmss
std::string PulsarDateTimeText(const TDateTime& moment);

// The earlier transaction as the host hands it back in ReferenceNumber: authorization code, amount and reference,
// joined by commas. A fourth part and beyond is dropped.
struct TPulsarReference {
    std::string AuthCode;
    std::string Amount;
    std::string HostReference;
};
TPulsarReference SplitPulsarReference(std::string_view text);

struct TPulsarFileRequest {
    TAuthorizationType AuthorizationType;
    TTransType TransType;
    std::string CardNumber;
    std::string CardExpDate;
    std::string DataTrack2;
    std::string PINBlock;
    double Sum;
    std::string Currency;
    std::string MsgNumber;
    std::string ReferenceNumber;
    std::string TerminalID;
    std::string MerchNumber;
    std::string MAC;  // Sent only when not empty.
    TDateTime Moment;
};
// Throws for a field that does not fit.
std::string WritePulsarFileRequest(const TPulsarFileRequest& request);

struct TPulsarEmvRequest {
    TTransType TransType;
    double Sum;
    std::string Currency;
    std::string MsgNumber;
    std::string ReferenceNumber;
    std::string TerminalID;
    std::string MerchNumber;
    std::string EarlierOpCode;  // Of the operation that a cancellation undoes.
    TDateTime Moment;
};
// With the service block that the link's requests carry.
std::string BuildPulsarEmvRequest(const TPulsarEmvRequest& request);

// The amount in kopecks of the request's field 0x00, which the MAC covers too.
std::string PulsarAmount(double sum);

// Every value without its trailing blanks; a missing field is empty.
struct TPulsarAnswer {
    std::string Amount;               // In kopecks, as the host wrote it.
    std::optional<TDateTime> Moment;  // Nothing when missing or unreadable.
    bool Signature = true;            // The customer must sign: no PIN was verified.
    std::string CardNumber;
    std::string AuthCode;
    std::string HostReference;
    std::string ExtendedCode;
    std::string HostText;
    int MsgNumber = 0;
    std::string TerminalID;
    std::string MerchNumber;
    std::string ResponseCode;
    int Status = 0;          // 1 is an approval.
    std::string SlipFields;  // An INPAS tag string.

    // The text that the host is to hand back for a refund or a cancellation.
    std::string ReferenceNumber() const { return AuthCode + "," + Amount + "," + HostReference; }
    // The date and time texts of the transaction: the locale's, or "20000101" and "000000".
    std::string TransDate() const;
    std::string TransTime() const;
};

// "dd.mm.yy hh:nn:ss" for the slip. The answer's defaults print as 01.01.00 and 00:00:00, any other text that is no
// date or time as it stands.
std::string PulsarSlipMoment(std::string_view date, std::string_view time);

// Fails with kPulsarBadCrcText when the last two bytes are not the CRC of the rest.
void CheckPulsarCrc(std::string_view message);
// Skips the service block of a message that starts with SOH. Fails with kPulsarBadFrameText for a message of fewer
// than five bytes, an L beyond its end and a field that reaches past L. The CRC is not checked here.
TPulsarAnswer ReadPulsarAnswer(std::string_view message);

// Blanks all but the last four characters of the card number, and the expiry, the track and the PIN block, with "*",
// for a copy of a request or an answer. Nothing after a field that reaches past the end is touched.
void ConcealPulsarMessage(std::string& message);

// The cash-register message number (field 0x1A) that the terminal software copies from the request into its answer,
// and that tells one request from the next. Blank for a message that cannot be read or that does not carry it: such
// an answer is taken as it stands.
TIdentity PulsarIdentity(std::string_view message);

// An L of 5 and the one field of the wait message, whatever the CRC. A message that cannot be read is none.
bool IsPulsarWaitMessage(std::string_view message);
