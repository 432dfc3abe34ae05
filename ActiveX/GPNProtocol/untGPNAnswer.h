// The texts in which Gazprombank's gate library answers: the answer's code and message, the result's fields and the
// receipt.
#pragma once

#include <string>
#include <string_view>

// What the library reports of an approved operation.
struct TGPNAuthorization {
    std::string Receipt;
    std::string TerminalID;
    std::string MessageType;
    std::string CardNumber;
    std::string TransDate;
    std::string TransTime;
    std::string ResponseCode;
    std::string AuthCode;
    std::string ReferenceNumber;
};

struct TGPNAnswer {
    std::string Code;  // Before the first blank.
    std::string Message;
};

TGPNAnswer SplitGPNAnswer(std::string_view answer);
// Fields apart by CR LF or ","; a missing one is empty, and a date or time that does not convert the present one.
TGPNAuthorization ReadGPNResult(std::string_view text);
// The library ends its lines with LF alone.
std::string GPNReceiptText(std::string_view text);
