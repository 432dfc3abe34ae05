// The settings of the OSMP protocol: nothing but its operators.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"

class TOSMPProperties final : public TOperatorsProperties {
public:
    TOSMPProperties() : TOperatorsProperties("\\OSMP_Protocol", TListedHostRegistry::WriteOnly) {}

private:
    void Describe(TSettingsRows& rows) override { DescribeOperators(rows); }
};
