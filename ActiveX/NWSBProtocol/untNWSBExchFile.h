// The record of 240 bytes that is both the request to the bank's authorization program and its answer.
#pragma once

#include <string>

#include "ActiveX/base/untOperationTypes.h"

inline constexpr size_t kNWSBRecordSize = 240;
inline constexpr int kNWSBBlockCount = kNWSBRecordSize / 8;

struct TNWSBRequest {
    TAuthorizationType AuthorizationType;
    std::string CardNumber;
    std::string CardExpDate;
    std::string PINBlock;  // 16 hexadecimal digits, or empty.
    std::string DataTrack2;
    double Sum;
    TTransType TransType;  // A sale, or a refund or a cancellation.
    int TerminalNumber;
    std::string TerminalID;
    std::string Currency;
    std::string ReferenceNumber;
};

// A malformed date or time reads as the present one, a malformed TransID as 0.
struct TNWSBResponse {
    std::string CardNumber;
    std::string TransDate;
    std::string TransTime;
    int TransID;
    std::string AuthCode;
    std::string CardType;
    std::string TerminalID;
    std::string MerchNumber;
    std::string ResponseCode;  // Three characters, from two places.
    std::string ReferenceNumber;
    std::string MessageType;
    std::string MerchCategoryCode;
    std::string MerchEngName;
};

std::string WriteNWSBRequest(const TNWSBRequest& request);
TNWSBResponse ParseNWSBResponse(const std::string& record);
// Overwrites the card number but its last four digits, the expiry, the track and the PIN block with "*".
void ConcealNWSBRecord(std::string& record);
