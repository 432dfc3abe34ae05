// The settings of the Netto Check protocol: nothing but its operators, whose codes the receipts' barcodes carry.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"

class TNettoCheckProperties final : public TOperatorsProperties {
public:
    TNettoCheckProperties() : TOperatorsProperties("\\NKO_Protocol") {}

private:
    void Describe(TSettingsRows& rows) override { DescribeOperators(rows); }
};
