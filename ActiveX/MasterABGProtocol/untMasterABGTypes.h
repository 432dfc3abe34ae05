// The settings of the Master-Bank protocol, with its list of communication-service operators.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TMasterABGProperties final : public TOperatorsProperties {
public:
    enum { kWindows1251 = 0, kDos866 = 1 };

    TMasterABGProperties();

    std::string TerminalID;  // Sent in every request.
    std::string MerchN;      // The service point's number, sent in every request.
    bool GenerateFinReport{};
    bool ShowErrorPrompt{};  // A refusal asks the operator whether the bank took the payment after all.
    int CodePage{};          // Of the card records.
    TPINPadParams PINPadParams;

private:
    void Describe(TSettingsRows& rows) override;
};
