// The protocol "Бюрократ: Приём платежей": a service payment in two calls, check and payment, each a one-line file
// handed to the payment system's client through its folders.
#pragma once

#include <optional>

#include "ActiveX/FGBProtocol/untFGBTypes.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TFGBMethods : public TMethodsServPayment {
public:
    using TMethodsServPayment::TMethodsServPayment;

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    void EndOfShift() override;

private:
    std::string FileName(int slipNumber, int step) const;
    void MakeFileNames(int step);
    void WriteRequest();
    void ReadAnswer();

    TFGBProperties& settings_ = CreateProperties<TFGBProperties>();
    std::optional<TFolderConversation> client_;
    std::string fileName_;

    // What the payment request repeats of the check, whatever the host writes between the two calls.
    std::string checkedAccount_;
    std::string reference_;
};
