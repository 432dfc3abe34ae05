// The protocol "CyberPlat: Приём платежей": a service payment in two calls, check and payment, each a signed message
// posted to the gateway. A step that fails may be followed by asking the gateway what became of the payment.
#pragma once

#include <optional>

#include "ActiveX/CyberPlatProtocol/libipriv.h"
#include "ActiveX/CyberPlatProtocol/untCyberPlatTypes.h"
#include "ActiveX/exchange/untCommonHTTPExchange.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TCyberPlatMethods : public TMethodsServPayment {
public:
    using TMethodsServPayment::TMethodsServPayment;

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    void EndOfShift() override { SlipCounters.Total = 0; }

private:
    // The gateway is still at work on the payment, so it is worth asking again.
    class EStillProcessing : public EErrorDrv {
    public:
        using EErrorDrv::EErrorDrv;
    };
    // The gateway knows our session number as another payment's, so its status says nothing of ours.
    class ESessionTaken : public EErrorDrv {
    public:
        using EErrorDrv::EErrorDrv;
    };

    void BeginPayment();
    std::string DoStep();
    std::string ConfirmationText() const;
    std::string Exchange(std::string_view suffix);
    void PollStatus();
    void AddSlipHead();
    void Log(const std::string& text) const;

    // The gateway's messages: see untCyberPlatMessages.cpp.
    void MakeSession();
    std::string BuildPaymentRequest() const;
    std::string BuildStatusRequest() const;
    std::string MakeRequestUrl(std::string_view suffix) const;
    // Gives the answer once its signature is verified.
    std::string Post(std::string_view suffix, const std::string& body);
    int ReadErrorField(std::string_view answer) const;
    void CheckErrorField(std::string_view answer) const;
    // False for a malformed one.
    bool ReadDateField(std::string_view answer);
    void ParsePaymentAnswer(std::string_view answer);
    // False while the gateway has not decided.
    bool ParseStatusAnswer(std::string_view answer);
    void ReadAnswerData(std::string_view answer);

    TCyberPlatProperties& settings_ = CreateProperties<TCyberPlatProperties>();
    TCommonExchangeHTTP http_{443};
    std::optional<TSign> signer_;
    int sessionCounter_ = 0;

    // The payment under way
    std::string session_;
    std::string checkedAccount_;
    std::string answerAccount_;
    std::string answerProvider_;
};
