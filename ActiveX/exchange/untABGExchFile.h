// The record of 200 characters that is both the request to an ABG-compatible client and its answer. The clients of
// several banks speak variants of it, which move or add a few fields.
#pragma once

#include <string>

#include "ActiveX/base/untExchFile.h"
#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/base/untRecordIdentity.h"

inline constexpr size_t kABGRecordSize = 200;
// Where the ABG-compatible client takes the PIN block; its variants put it elsewhere.
inline constexpr TRecordField kABGPINBlock{179, 16};

struct TABGRequest {
    TTransType TransType;
    TAuthorizationType AuthorizationType;
    std::string CardNumber;
    std::string CardExpDate;
    std::string DataTrack2;
    std::string PINBlock;
    double Sum;
    std::string CancellationKey;  // Of the transaction that this one cancels.
    int TerminalNumber;
    char CharAt127 = 'p';
    char CharAt156 = '1';
};

// A malformed number reads as 0, a malformed date or time as the current one.
struct TABGResponse {
    bool Approved;
    std::string ResponseCode;
    std::string AnswerText;
    std::string CardNumber;
    std::string CardType;
    std::string AuthCode;
    std::string TransDate;
    std::string TransTime;
    int TransID;
    int MsgNumber;
    std::string TerminalID;
    std::string MerchNumber;
    // Message number, authorization code, date and time as they stand in the record, joined by commas.
    std::string CancellationKey;
};

// Everything but a sale and a refund names an earlier transaction by its key.
constexpr bool IsABGCancellation(TTransType type) {
    return type != TTransType::Sale && type != TTransType::Refund;
}

// In kopecks; the financial report has it too.
std::string ABGAmount(double sum);

std::string WriteABGRequest(const TABGRequest& request);
// The fields before the check character, for a variant to change before it closes the record.
std::string ABGRequestFields(const TABGRequest& request);
// The check character over the fields, and CR LF.
std::string CloseABGRecord(std::string_view fields);
TABGResponse ParseABGResponse(const std::string& record);
// The fields of the request that tell one operation from another, where an answer repeats them: the transaction type,
// the amount and the terminal number. A retried sale of the same amount at the same till reads the same.
TIdentity ABGIdentity(std::string_view record);
// Overwrites the track, the expiry date, the PIN block and all but the last four digits of the card number with "*".
void ConcealABGRecord(std::string& record, TRecordField pinBlock = kABGPINBlock);
