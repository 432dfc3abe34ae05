// What goes to the STS centre's library and what its answer texts say: fields separated by ";", the message in code
// page 866.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/base/untOperationTypes.h"
#include "common/rtl/DateTime.h"

// What the sale's reference tells a refund of it.
struct TSTSOriginal {
    std::int32_t Kopecks = 0;
    std::string AuthCode;
};

// "kopecks;code;…" as an approved sale left it; kResultBadReferenceNumber for anything else.
TSTSOriginal ParseSTSReference(const std::string& reference);

struct TSTSRequest {
    TTransType TransType = TTransType::Sale;  // Sale or Refund.
    std::string CardType;                     // The payment system's code.
    std::string Track2;                       // Empty where the terminal reads the card.
    std::string PINBlock;
    std::int32_t Kopecks = 0;
    TSTSOriginal Original;  // For a refund.
};

// The library's answer, not yet judged. Only an approved one has a moment, a terminal and a reference.
struct TSTSAuthorization {
    int ResultCode = 0;
    std::string Message;  // In the ANSI code page.
    std::string AuthCode;
    std::optional<TDateTime> Moment;
    std::string TerminalID;
    std::string MerchNumber;
    std::string CardType;
    std::string CardNumber;
    std::string Reference;
};

struct TSTSJournalAnswer {
    int ResultCode = 0;
    std::string Message;
};

// An answer of DLLCARD_AUTH or DLLCARD_RET; a null text reads as empty. A result code that is not a number throws
// EConvertError.
TSTSAuthorization ParseSTSAnswer(std::string_view answer, std::int32_t kopecks);
TSTSJournalAnswer ParseSTSJournalAnswer(std::string_view answer);
