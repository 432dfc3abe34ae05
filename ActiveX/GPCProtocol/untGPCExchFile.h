// The Gazprombank client's records: the operation request and answer, a variant of the ABG record with its own
// fields, and the request and answer of the settlement that closes the bank day.
#pragma once

#include <cstdint>
#include <string>

#include "ActiveX/exchange/untABGExchFile.h"

inline constexpr size_t kGPCRecordSize = kABGRecordSize;
inline constexpr TRecordField kGPCPINBlock{159, 17};

struct TGPCRequest {
    TTransType TransType;  // A sale, a refund or a cancellation.
    TAuthorizationType AuthorizationType;
    std::string CardNumber;
    std::string CardExpDate;
    std::string DataTrack2;
    std::string PINBlock;  // Empty without a PIN.
    double Sum;
    int TerminalNumber;
    std::string Currency;
    std::string ReferenceNumber;  // Of the operation that a cancellation cancels.
};

// The card's fields are not read: the client does not send them back.
struct TGPCResponse {
    bool Approved;
    int MsgNumber;          // 0 when it is no number.
    std::string TransDate;  // Written as YYMMDD; a malformed date or time fails the reading.
    std::string TransTime;
    std::string AuthCode;
    std::string AnswerText;
    std::string ResponseCode;  // The answer text's first three characters.
    std::string CardType;
    std::string TerminalID;
    std::string MerchNumber;
};

std::string WriteGPCRequest(const TGPCRequest& request);
TGPCResponse ParseGPCResponse(const std::string& record);

// The total is in kopecks, negative when refunds outweigh payments.
std::string WriteGPCSettlement(int terminalNumber, const std::string& currency, std::int64_t totalKopecks);
// True when the centre's totals agree with the till's.
bool ParseGPCSettlementResponse(const std::string& record);

// The client's report of a settlement, in code page 866, as the lines of the slip: the break that ends its last line
// begins no line of its own.
std::string GPCReportText(std::string_view bytes);

// Overwrites the card number but its last four digits, the expiry, the track and the PIN block with "*".
void ConcealGPCRecord(std::string& record);
