// The fixed record that ArcCom.dll's ProcessOw takes and fills: the request put into it, and the answer read out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ActiveX/base/untOperationTypes.h"

struct TArcusOperation {
    TTransType TransType = TTransType::Sale;  // Sale, Refund or Void.
    double Amount = 0;
    std::string Currency;
    // For a refund or a void: the terminal's reference and the original amount, as "reference;kopecks".
    std::string ReferenceNumber;
};

struct TArcusOutcome {
    std::string ResultCode = "0";  // ProcessOw's result in decimal.
    std::string Message;
    std::string SlipText;
    // The terminal left no cheq.out: the operation fails once what it answered is taken.
    bool SlipMissing = false;
};

struct TArcusAnswer : TArcusOutcome {
    std::string AuthCode;
    std::string ResponseCode;
    std::string CardType;
    std::string Date, Time;
    std::string TerminalID;
    std::string CardNumber;
    std::string ReferenceNumber;  // The new one, in the same form.
};

#pragma pack(push, 1)
struct TArcusRecord {
    char Reserved1[8];
    std::int32_t Operation;
    char Text[60];
    char CardNumber[20];
    char Reserved2[105];
    char Amount[13];
    char OriginalAmount[13];
    char Currency[4];
    char TerminalID[9];
    char Reference[13];
    char AuthCode[9];
    char ResponseCode[4];
    char CardType[80];
    char Date[7];
    char Time[7];
    char Reserved3[230];
    char Message[80];
    char Reserved4[1270];
};
#pragma pack(pop)

static_assert(offsetof(TArcusRecord, Amount) == 197 && offsetof(TArcusRecord, Reference) == 236 &&
              offsetof(TArcusRecord, Message) == 586 && sizeof(TArcusRecord) == 1936);

// The record of a sale, refund or void; a value that does not fit its field fails with its property's code. The
// amount in kopecks, as the record holds it, is returned beside it for the new reference.
TArcusRecord ArcusRequest(const TArcusOperation& operation, std::string& kopecks);
// The terminal's message, which it leaves in every record it hands back.
std::string ArcusMessage(const TArcusRecord& record);
// The fields of an answer, each up to its first zero byte or the end of its field; the reference is the terminal's
// own and the amount in kopecks that the request carried.
void ReadArcusAnswer(const TArcusRecord& record, const std::string& kopecks, TArcusAnswer& answer);
