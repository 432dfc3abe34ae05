// The protocol "ABG-совместимые": card operations through the request and answer files of a bank's client program.
#pragma once

#include <memory>
#include <optional>

#include "ActiveX/ABGProtocol/untABGTypes.h"
#include "ActiveX/exchange/untABGExchFile.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untABGFinReport.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TABGMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;
    void ResetState() override;
    std::string GetCardNumber() const override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    void BeginSystemReport() override;
    void AddToSystemReport() override;
    void EndSystemReport() override;

private:
    int Terminal() const { return GetTerminalNumberInRange(1, 999); }
    TFolderConversation Conversation() const;
    void WriteRequest();
    void ReadAnswer();

    TABGProperties& settings_ = CreateProperties<TABGProperties>();
    std::optional<TFolderConversation> client_;  // As of the last preparation.
    std::unique_ptr<TABGFinReport> report_;      // While a system report that writes one is open.
};
