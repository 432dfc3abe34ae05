// The settings of the Sberbank protocol.
#pragma once

#include <string>

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/base/untOperationTypes.h"

class TSBProperties final : public TCommonProperties {
public:
    TSBProperties();

    int TypeCardReader{};
    std::string CutSymbol;  // Where the bank's cheque is cut into slips; empty for nowhere.

private:
    void Describe(TSettingsRows& rows) override;
};
