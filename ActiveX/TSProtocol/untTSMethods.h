// The protocol "Транзакционные Системы (TRPOS)": card operations over TCP with a host that writes the receipts.
#pragma once

#include <optional>

#include "ActiveX/TSProtocol/untTSServer.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TTSMethods : public TMethodsAcquire {
public:
    explicit TTSMethods(int deviceNumber);

    void ApplySettings() override;
    void PrepareOnLineAuthorization() override;
    void ServiceMenu() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    void PrepareProtocolForm(TfrmProtocolProp& form) override;
    int ResponseCodeToResult(const std::string& responseCode) const override;
    void EndSystemReport() override;

private:
    bool UsesTillReader() const;
    std::int64_t Amount() const;
    TTSHeader Header() const;
    TTSAuthorization DescribeOperation() const;

    // Each of these sends a request and fills the answer fields from its reply.
    TTSReply Attempt(TTSAuthorization& operation);
    void AutoCancel(const TTSHeader& header, const std::string& hostReference, const std::string& authCode);
    TTSReply Authorize(const TTSAuthorization& authorization);
    void ServiceExchange(const TTSRequest& request);

    void RaiseIfDeclined(const TTSReply& reply) const;
    void AdvanceCounter();
    void AddReceipt(bool withTexts);

    TTSProperties& settings_ = CreateProperties<TTSProperties>();
    TTSXchg link_{settings_};
    std::optional<TRegistryCounter> counter_;  // The next document number.
    std::string receipt_;
    std::string hostReference_;
};
