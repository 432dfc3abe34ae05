// The protocol "ОСМП: Приём платежей": a service payment in two calls, permission and booking, each an exchange of
// files with the terminal program.
#pragma once

#include <optional>

#include "ActiveX/OSMPProtocol/untOSMPTypes.h"
#include "ActiveX/base/untRegistryCounter.h"
#include "ActiveX/exchange/untFolderConversation.h"
#include "ActiveX/methods/untMethodsServPayment.h"

class TOSMPMethods : public TMethodsServPayment {
public:
    using TMethodsServPayment::TMethodsServPayment;

    void PrepareOnLineAuthorization() override;
    void ApplySettings() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int resultCode) override;
    void EndOfShift() override;

private:
    int Terminal() const { return GetTerminalNumberInRange(1, 999); }
    void MakeFileNames();
    void FillNumberFields();
    void WriteRequest();
    void ReadAnswer();

    TOSMPProperties& settings_ = CreateProperties<TOSMPProperties>();
    std::optional<TRegistryCounter> counter_;
    std::optional<TFolderConversation> terminal_;

    // What the two requests of a payment have in common.
    int transNum_ = 0;
    std::string fieldA_;
    std::string fieldB_;  // The first answer may change it.
};
