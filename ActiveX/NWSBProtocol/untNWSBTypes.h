// The settings of the protocol of Bank Information Technologies.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/pinpad/untPINPadParams.h"

class TNWSBProperties final : public TCommonProperties {
public:
    TNWSBProperties();

    bool UseHardKeyCrypt{};  // Both records travel enciphered by the bank's hardware key.
    std::string TerminalID;
    std::string MerchEngName;  // Of several lines; the slip's top.
    std::string MerchCategoryCode;
    std::string SlipFooterCancel;  // Of an approved cancellation, in place of the device's footer.
    // The bank's key: the address of its module and the two login keys, each of 16 hexadecimal digits.
    int HardLockModule{};
    std::string HardLockKey1;
    std::string HardLockKey2;
    TPINPadParams PINPadParams;

private:
    void Describe(TSettingsRows& rows) override;
};
