// The one-line request and answer files of the Byurokrat client: fields separated by ";".
#pragma once

#include <string>

struct TFGBRequest {
    std::string FileName;
    int Step;  // 1 the check, 2 the payment.
    std::string Account;
    std::string OperatorCode;
    double Sum;
    std::string MerchNumber;
    // The check answer's, in the payment request.
    std::string Reference;
};

struct TFGBAnswer {
    std::string AuthCode;
    // "0" unless the answer reports an error.
    std::string ResponseCode;
    bool Failed;
    std::string ReferenceNumber;
};

// True when the text would shift the fields of a request line.
bool BreaksFGBLine(const std::string& text);
std::string FormatFGBRequest(const TFGBRequest& request);
// Throws for an answer that cannot be read.
TFGBAnswer ParseFGBAnswer(std::string answer);
