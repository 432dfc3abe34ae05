// The records that Rosbank's program reads, and its text answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ActiveX/base/untOperationTypes.h"
#include "common/rtl/DateTime.h"

// What goes into a sale, refund or void, beside the operation.
struct TSTBRequest {
    TTransType TransType = TTransType::Sale;  // Sale, Refund or Void.
    TAuthorizationType Entry = TAuthorizationType::ReaderSignature;
    std::string Track2;
    std::string CardNumber;
    std::string MaskedCardNumber;  // What the archive's copy holds in its place.
    std::string ExpDate;           // The locale's date text.
    std::string PINBlock;
    std::int64_t Kopecks = 0;
    int ShiftNumber = 1;
    int ReceiptNumber = 0;
    std::string Reference;  // A void's original; the new one for a sale or refund.
};

struct TSTBAnswer {
    std::string ResponseCode;
    std::string Line1;  // The bank's description.
    std::string Line2;  // Its prompt.
    std::string ChequeText;
};

// The records as stbam.exe reads them, each with its CR LF. The archive's copy, `forArchive`, has the masked card
// number alone in the card's field and blanks for the PIN block.
std::string STBAuthRequest(const TSTBRequest& request, bool forArchive = false);
std::string STBCloseRequest(const TDateTime& closeDate, int shiftNumber);

// The answer as it reads in the ANSI code page: the code and description, the prompt, then the cheque.
TSTBAnswer ParseSTBAnswer(std::string_view answer);
// Masks, wherever it stands in the answer, each card number with which a line of the cheque begins: the archive's
// copy of an answer whose operation is not known to us, a late one, is masked from what it holds.
void MaskSTBAnswerCard(std::string& answer);
