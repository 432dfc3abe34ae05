// The protocol "Элком Электроник Коммерц: Приём платежей": a service payment in two calls, the check and the
// customer's confirmation, each a record handed to the payment system's client through its folders.
#pragma once

#include <optional>

#include "ActiveX/EECProtocol/untEECTypes.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TEECMethods : public TMethodsServPayment {
public:
    using TMethodsServPayment::TMethodsServPayment;

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;

private:
    void MakeFileNames(int step);
    std::string CheckRequest();
    std::string ConfirmRequest(bool& declined);
    void ReadAnswer();
    bool AcceptedWithoutAcceptance() const;

    TEECProperties& settings_ = CreateProperties<TEECProperties>();
    std::optional<TFolderConversation> client_;

    // What the check sent and what its answer gave, whatever the host writes before the confirmation.
    std::string checkedAccount_;
    std::string registeredAccount_;
    std::string reference_;
    std::string providerName_;
};
