// The settings of the Byurokrat protocol: the point of service and the cash desk as the payment system knows them, how
// long its client may take to pick a request up, and the operators.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"

class TFGBProperties final : public TOperatorsProperties {
public:
    TFGBProperties() : TOperatorsProperties("\\FGB_Protocol") { SetDefaults(); }

    std::string MerchNumber;
    // Its first three characters are the extension of the exchange files.
    std::string TerminalID;
    int DeleteTimeout{};  // Milliseconds.

private:
    void Describe(TSettingsRows& rows) override {
        DescribeOperators(rows);
        rows.Text("MerchNumber", MerchNumber);
        rows.Text("TerminalID", TerminalID, "001").NotEmptyInRegistry();
        rows.Number("DeleteTimeout", DeleteTimeout, 2000);
    }
};
