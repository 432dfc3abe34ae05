// The settings of the discount server: the shop's identifier and the kinds of customer card that the till reads.
#pragma once

#include "ActiveX/base/untCommonProperties.h"

class TAstorProperties final : public TCommonProperties {
public:
    TAstorProperties();

    int ShopID = 0;
    bool AllowMagneticCards = true;
    bool AllowBarcodeCards = true;

private:
    void Describe(TSettingsRows& rows) override;
};
