// What the host does as it closes a receipt: it confirms each payment in it, and then has their slip printed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ActiveX/PinPayProtocol/untPinPayContext.h"
#include "ActiveX/PinPayProtocol/untPinPayServicePayID.h"

class TPinPayConfirmation {
public:
    explicit TPinPayConfirmation(TPinPayContext& context) : context_(context) {}

    // For the start of a payment dialogue: a confirmation that has failed may then be tried again.
    void Reset();
    // Of the methods object's ServicePayID. The gateway is asked once; a repeat gets the same result from memory.
    void CommitPayment();
    // Prints what the confirmations have gathered.
    void Finish();

private:
    void Commit();
    void TakePayment(const TChequePaymentInfo& payment);
    void SetAnswer();
    void RequestPrintChequeInfo();

    TPinPayContext& context_;
    std::map<std::string, int> commitHistory_;  // The result code of each ServicePayID.
    TSlip pendingSlip_;
    std::vector<TChequePaymentInfo> chequeInfo_;
};
