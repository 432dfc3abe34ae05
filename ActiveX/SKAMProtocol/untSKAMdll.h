// The bank's SoftCase SKAM software, an automation object that starts a request with one call and is then asked until
// its answer is ready. The answer's fields go by their ISO 8583 numbers.
#pragma once

#include <string>

#include "ActiveX/base/untOperationTypes.h"
#include "ActiveX/exchange/untOleObject.h"
#include "ActiveX/exchange/untOutsideLibrary.h"
#include "ActiveX/exchange/untOutsidePoll.h"

struct TSKAMAnswer {
    std::string ReferenceNumber;
    std::string AuthCode;
    std::string ResponseCode;
    std::string AnswerText;
    std::string CardType;
    std::string CardNumber;
    std::string TerminalID;
};

class TSKAMdll : public TCustomdll {
public:
    // Meets the software at once, telling the operator rather than failing when it cannot.
    TSKAMdll();
    TSKAMdll(const TSKAMdll&) = delete;
    TSKAMdll& operator=(const TSKAMdll&) = delete;
    ~TSKAMdll() override;

    // The folder that the software is initialised with when it is created next.
    void SetFolder(const std::string& folder) { folder_ = folder; }
    // Creates and initialises the object when there is none. A failed initialisation stands until the wrapper is made
    // anew.
    void Connect(bool raiseOnError);
    void Disconnect();

    // A sale, refund or cancellation, and the wait for its answer behind a window.
    TSKAMAnswer DoOperation(TTransType transType, double amount, const std::string& reference, int timeoutSeconds);

private:
    void Start(TTransType transType, const std::string& amount, const std::string& reference) const;
    void WaitResponse(int timeoutSeconds) const;
    std::string GetField(int number) const;

    std::string folder_;
    bool initialized_ = false;
    TOleObject object_;
};
