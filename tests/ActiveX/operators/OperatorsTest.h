// What the tests of the operators share: a cashier, and settings that hold nothing but the list.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"
#include "tests/support/Operator.h"
#include "tests/support/Results.h"
#include "tests/support/Sandbox.h"

struct ListSettings final : TOperatorsProperties {
    ListSettings() : TOperatorsProperties("\\Sample") {}
    void Describe(TSettingsRows& rows) override { DescribeOperators(rows); }

    TOperatorProperties& Add(const std::string& name) {
        TOperatorProperties& added = Operators.emplace_back();
        added.Code = added.Name = name;
        return added;
    }
    std::string AllNames() const {
        std::string names;
        for (const TOperatorProperties& each : Operators) names += each.Name + ';';
        return names;
    }
};

struct OperatorsTest : testing::Test {
    Operator cashier;
    ListSettings settings;
};
