// The exchange with Rosbank's program stbam.exe: a request record in stbam.req, the program's run, and its text answer
// stbam.res; both files end in the archive folder.
#pragma once

#include <string>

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

class TSTBdll {
public:
    // Both folders end with a backslash.
    TSTBdll(std::string pathAC, std::string pathDB, int timeoutSeconds)
        : pathAC_(std::move(pathAC)), pathDB_(std::move(pathDB)), timeout_(timeoutSeconds) {}

    // Fails with kResultLeftoverFiles while a request or an answer lies in PathAC.
    void PrepareFiles() const;
    // A sale or a refund gets `request.Reference` anew: the shift, the receipt and today as yymmdd.
    TSTBAnswer Execute(TSTBRequest& request, TDateTime& moment) const;
    TSTBAnswer CloseShift(int shiftNumber, const TDateTime& closeDate) const;

private:
    TSTBAnswer Run(const std::string& request, const std::string& archived, std::string_view message,
                   const std::string& cardNumber, const std::string& maskedNumber) const;

    std::string pathAC_;
    std::string pathDB_;
    int timeout_;
};
