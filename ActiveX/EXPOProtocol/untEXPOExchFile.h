// The Expobank client's records: an ABG record with the PIN block, the reference number and the answer's texts
// elsewhere, and a second line of blanks.
#pragma once

#include "ActiveX/exchange/untABGExchFile.h"

inline constexpr size_t kEXPORecordSize = 400;
inline constexpr TRecordField kEXPOPINBlock{106, 16};

struct TEXPORequest {
    TABGRequest Card;  // Its PIN block and cancellation key are not used.
    std::string PINBlock;
    std::string ReferenceNumber;
};

struct TEXPOResponse {
    TABGResponse Card;  // Its answer text and merchant number are not Expobank's.
    std::string ReferenceNumber;
    std::string AnswerText;
    std::string AnswerCode;  // For the slip.
};

std::string WriteEXPORequest(const TEXPORequest& request);
TEXPOResponse ParseEXPOResponse(const std::string& record);
// The card's fields and the PIN block, in the first line.
void ConcealEXPORecord(std::string& record);
