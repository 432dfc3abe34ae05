// The request and answer records of the OSMP terminal program. Both have one layout.
#pragma once

#include <string>
#include <string_view>

#include "ActiveX/base/untExchFile.h"
#include "ActiveX/base/untRecordIdentity.h"

inline constexpr size_t kOSMPRecordSize = 200;

// The fields of the request that tell one transaction from another, where an answer repeats them: the transaction
// number, the phase, the amount and the terminal number. The terminal program need not repeat any.
TIdentity OSMPIdentity(std::string_view record);

// One holds the customer's account and the other the operator's fixed value.
inline constexpr TRecordField kOSMPFieldA{7, 19};
inline constexpr TRecordField kOSMPOperatorCode{122, 2};
inline constexpr TRecordField kOSMPFieldB{179, 17};

enum class TOSMPPhase : char { Permission = 'C', Payment = 'P' };

struct TOSMPRequest {
    int TransNum;
    std::string FieldA;
    std::string FieldB;
    int TerminalNumber;
    std::string OperatorCode;
    TOSMPPhase Phase;
    double Sum;
};

struct TOSMPAnswer {
    bool Accepted;
    std::string AuthCode;
    std::string ErrorText;
    std::string TerminalID;
    std::string FieldB;
    std::string ResponseCode;
};

std::string WriteRequestRecord(const TOSMPRequest& request);
TOSMPAnswer ReadAnswerRecord(const std::string& record);
