// The settings of the ABG-compatible protocol.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TABGProperties final : public TCommonProperties {
public:
    enum { kCancelByVoid = 0, kCancelByReversal = 1 };
    enum { kWindows1251 = 0, kDos866 = 1 };

    TABGProperties();

    bool GenerateFinReport{};
    bool ShowErrorPrompt{};  // A refusal asks the operator whether the bank took the payment after all.
    int CancelTrans{};
    int CodePage{};  // Of the exchange files.
    bool AlwaysHideCard{};
    TPINPadParams PINPadParams;

private:
    void Describe(TSettingsRows& rows) override;
};
