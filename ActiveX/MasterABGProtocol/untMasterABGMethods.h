// The protocol "Мастер-Банк": card operations through the ABG files of the bank's client, cancelled by the driver
// itself when their answer does not come, and cash payments for communication services in two calls, each with a
// record and a tagged message.
#pragma once

#include <memory>
#include <optional>

#include "ActiveX/MasterABGProtocol/untMasterABGExchFile.h"
#include "ActiveX/MasterABGProtocol/untMasterABGTypes.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untABGFinReport.h"
#include "ActiveX/methods/untMethodsAcquire.h"
#include "ActiveX/methods/untTwoStagePayment.h"

class TMasterABGMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void SetOperationType(TOperationType type) override;
    void PrepareOnLineAuthorization() override;
    void ResetState() override;
    void ShowPropertiesOperators() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    void BeginSystemReport() override;
    void AddToSystemReport() override;
    void EndSystemReport() override;

private:
    int Terminal() const { return GetTerminalNumberInRange(1, 999); }
    std::string FileName(const char* stem) const;
    TFolderConversation Conversation() const;

    void RunCardOperation();
    void WriteCardRequest();
    void ReadCardAnswer();
    void AddCardSlip(int resultCode);

    void RunPayment();
    void WritePayment();
    void ReadPayment();
    void AddPaymentSums(const char* sumLabel);
    void AddEsppLines();
    void AddPaymentSlip(int resultCode);

    TMasterABGProperties& settings_ = CreateProperties<TMasterABGProperties>();
    std::optional<TFolderConversation> client_;  // As of the last preparation.
    std::unique_ptr<TABGFinReport> report_;      // While a system report that writes one is open.

    bool needPIN_ = true;
    std::string pinBlock_;
    std::string answerText_;

    TTwoStagePayment payment_;
    std::string phoneNumber_, accountNumber_, sessionNumber_;
    std::string esppCode_, esppReceipt_, esppTerminal_, homeOperator_, extraText_;
};
