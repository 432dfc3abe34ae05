// The protocol "NCC: UNICOMM": card payments and their reversals through the text messages of the UNICOMM client.
// An answer counts only when it names this till and this request's sequence number.
#pragma once

#include <optional>

#include "ActiveX/UNICOMMProtocol/untUNICOMMExchFile.h"
#include "ActiveX/UNICOMMProtocol/untUNICOMMTypes.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TUNICOMMMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardTotals& TotalsLayout() const override;

private:
    std::string FileName(const char* extension) const;
    void SendRequest();
    // True for the answer to this request; another is filed away.
    bool TakeAnswer();
    void SendAck();

    TUNICOMMProperties& settings_ = CreateProperties<TUNICOMMProperties>();
    std::optional<TFolderConversation> client_;  // As of the last preparation.
    std::optional<TUNICOMMAnswer> answer_;       // Ours, once it has come.
};
