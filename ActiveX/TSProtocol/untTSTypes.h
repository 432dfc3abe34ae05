// The settings of the TRPOS protocol.
#pragma once

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/base/untOperationTypes.h"

class TTSProperties final : public TCommonProperties {
public:
    enum { kInKopecks = 0, kInRoubles = 1 };
    static constexpr int kMerchantIDLength = 2;

    TTSProperties();

    std::string ServerIP;
    int ServerPort{};
    int TypeCardReader{};
    std::string CutSymbol;
    std::string MerchantID;
    int SummTransmission{};  // Any other value sends no amount.

private:
    void Describe(TSettingsRows& rows) override;
};
