// The protocol "INPAS PULSAR файловый": card operations through the request and answer files of the PULSAR terminal
// software, with a VeriFone 1000 pad for the PIN, the request's MAC and, where the bank's reader is chosen, the card.
#pragma once

#include <optional>

#include "ActiveX/PULSSAProtocol/untPULSSATypes.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TPULSSAMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    void EndSystemReport() override { ZeroSlipCounters(); }

private:
    int Terminal() const { return GetTerminalNumberInRange(1, 999999); }
    TFolderConversation Conversation() const;
    void ReadCardOnPad();
    std::string ComputeMac(const std::string& amount) const;
    void SendRequest();
    void ReceiveAnswer();

    TPULSSAProperties& settings_ = CreateProperties<TPULSSAProperties>();
    std::optional<TFolderConversation> client_;  // As of the last preparation.
    std::string extendedCode_;                   // Of the last answer.
};
