// The Master-Bank client's files: its variant of the ABG card record, the record of a service payment, and the
// tagged message that goes with a payment.
#pragma once

#include <optional>
#include <string>

#include "ActiveX/exchange/untABGExchFile.h"

// The reference that a sale's answer gives and a refund names.
inline constexpr size_t kMasterReferenceSize = 12;

struct TMasterCardRequest {
    TABGRequest Card;  // Its cancellation key is not used.
    std::string TerminalID;
    std::string MerchN;
    std::string ReferenceNumber;  // Of the sale that a refund names, at most kMasterReferenceSize characters.
};

std::string WriteMasterCardRequest(const TMasterCardRequest& request);
// The reference at 159-170 as it stands, for the refund to name.
std::string MasterCardReference(const std::string& record);

// A payment is asked for ("P") and then posted ("U").
enum class TMasterPaymentStage : char { Permission = 'P', Posting = 'U' };

struct TMasterPaymentRecord {
    TMasterPaymentStage Stage;
    double Sum;
    int TerminalNumber;
    std::string SessionNumber;
    std::string TerminalID;
    std::string MerchN;
};

struct TMasterPaymentResponse {
    bool Approved;
    std::string AuthCode;
    std::string AnswerText;
    std::string TerminalID;
    std::string MerchNumber;
    std::string ResponseCode;
    std::string Session;  // Without the blanks around it.
};

std::string WriteMasterPaymentRecord(const TMasterPaymentRecord& record);
TMasterPaymentResponse ParseMasterPaymentResponse(const std::string& record);

struct TSiriusRequest {
    std::string OperatorCode;
    std::string AccountNumber;
    std::string PhoneNumber;
    std::string SessionNumber;
    std::string EsppCode;
};

// The fields that the answer held.
struct TSiriusAnswer {
    std::optional<std::string> AccountNumber, PhoneNumber, EsppTerminal, HomeOperator, ExtraText, EsppReceipt, Session,
        EsppCode;
};

inline constexpr char kSiriusSeparator = '\x1C';

std::string BuildSiriusMessage(const TSiriusRequest& request);
TSiriusAnswer ParseSiriusMessage(const std::string& message);
