// The settings of the Rucom protocol, and the names of the currencies and fuels that its terminal counts in.
#pragma once

#include <string>
#include <string_view>

#include "ActiveX/base/untCommonProperties.h"

class TRucomProperties final : public TCommonProperties {
public:
    TRucomProperties();

    static constexpr int kWareCodeLength = 64;

    // The ware under which the host sells what a top-up puts on the card.
    std::string WareCode;

private:
    void Describe(TSettingsRows& rows) override;
};

// The code itself for one that has no name.
std::string CurrencyName(std::string_view code);
