// The settings of the Bank Saint-Petersburg protocol.
#pragma once

#include "ActiveX/base/untCommonProperties.h"

class TBSPProperties final : public TCommonProperties {
public:
    TBSPProperties();

    int TypeCardReader{};

private:
    void Describe(TSettingsRows& rows) override;
};
