// The fixed-width records of the Elcom client: the check and its answer, the confirmation and its answer.
#pragma once

#include <cstdint>
#include <string>

inline constexpr size_t kEECAccountWidth = 15;
inline constexpr size_t kEECOperatorCodeWidth = 2;
inline constexpr std::int64_t kEECMostKopecks = 999999999;
inline constexpr size_t kEECCheckAnswerSize = 71;
inline constexpr size_t kEECConfirmAnswerSize = 22;
// Where the check request holds the password and the authorization code, from 0.
inline constexpr size_t kEECSecretsPosition = 24;
inline constexpr size_t kEECSecretsWidth = 21;
// Its code when the customer declines the payment.
inline constexpr const char* kEECDecline = "02";

struct TEECCheckRequest {
    std::string Req1Code;
    std::string OperatorCode;
    std::string TerminalID;
    std::string Username;
    std::string Password;
    std::string AuthID;
    std::int64_t Kopecks;
    std::string Account;
    int ReceiptNumber;
    std::string Cashier;
};

struct TEECAnswer {
    std::string Code;
    std::string PaymentNumber;
    std::string TransactionNumber;
    std::string Account;
    std::string ProviderName;
};

std::string FormatEECCheckRequest(const TEECCheckRequest& request);
std::string FormatEECConfirmRequest(const std::string& code, int receiptNumber, const std::string& cashier);
// `record` is the start of the answer file, `fileSize` its whole length.
TEECAnswer ParseEECCheckAnswer(std::string record);
TEECAnswer ParseEECConfirmAnswer(std::string record, size_t fileSize);
