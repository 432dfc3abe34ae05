// The protocol "ЭКСПОБАНК": card operations through the exchange files of the Expobank client, which learns from a
// control file that its answer has been taken.
#pragma once

#include <optional>

#include "ActiveX/EXPOProtocol/untEXPOTypes.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TEXPOMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;
    void SetReferenceNumber(const std::string& number) override;
    void SetRepReferenceNumber(const std::string& number) override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    void EndSystemReport() override { ZeroSlipCounters(); }

private:
    int Terminal() const { return GetTerminalNumberInRange(1, 999); }
    void WriteRequest();
    void ReadAnswer();

    TEXPOProperties& settings_ = CreateProperties<TEXPOProperties>();
    std::optional<TFolderConversation> client_;  // As of the last preparation.
    std::string answerCode_;
};
