// The base of the settings of a protocol that takes service payments: it adds the list of operators.
#pragma once

#include <string_view>
#include <vector>

#include "ActiveX/base/untCommonProperties.h"
#include "ActiveX/operators/untOperatorProperties.h"
#include "common/ui/Controls.h"

class TOperatorsProperties : public TCommonProperties {
public:
    int GetCount() const { return static_cast<int>(Operators.size()); }
    // These two give null for no such operator. The pointer holds until the list changes.
    TOperatorProperties* GetOperator(int index);
    TOperatorProperties* FindOperator(std::string_view code) { return GetOperator(IndexOfCode(code)); }
    // -1 for none.
    int IndexOfCode(std::string_view code) const;
    // Where there is no such operator, these add one at the end.
    void SetOperatorAt(int index, TOperatorProperties source);
    void SetOperatorByCode(std::string_view code, const TOperatorProperties& source);
    void ClearOperators() { Operators.clear(); }
    void Assign(const TOperatorsProperties& source) { Operators = source.Operators; }

    // The operators' names, each with its index.
    std::vector<TSelectItem> Names() const;
    // The only operator or the cashier's choice, as a copy: the list may be replaced before the payment is made.
    TOperatorProperties SelectOperator() const;

    std::vector<TOperatorProperties> Operators;

protected:
    using TCommonProperties::TCommonProperties;

    // The list's place among a descendant's rows. Without it the list lives in memory alone.
    void DescribeOperators(TSettingsRows& rows);
};
