// One operator of service payments (a mobile network, a utility): its code, its limits and its commission rule.
#pragma once

#include <string>

#include "ActiveX/base/untSettingsRows.h"

// What the customer pays, in its two parts.
struct TCharge {
    double Sum;  // Credited to the account.
    double Commission;
};

class TOperatorProperties final : public TSettings {
public:
    enum { kAmount = 0, kPercentage = 1 };
    enum { kIncluded = 0, kAdded = 1, kCashierChooses = 2 };
    enum { kNumberFirst = 0, kFixedValueFirst = 1 };

    TOperatorProperties();

    // Takes all but Check, which is the till's own choice.
    void Assign(const TOperatorProperties& source);
    // Splits what the host asked for, checks it against the limits, and asks the cashier where the rule says so.
    // A percentage that is included in the sum is rounded only with `roundIncluded`.
    TCharge CalcCommission(double sum, bool roundIncluded) const;

    std::string Code;
    std::string Name;
    double MinSum{};
    double MaxSum{};
    double Commission{};
    std::string FullName;  // For the slip.
    int CommissionType{};
    int CommissionAddition{};
    double CommissionRounding{};
    double AddReqSum{};  // From this sum on the cashier must confirm.
    std::string Mask;
    std::string SumWareCode;
    std::string CommissionWareCode;
    int AccountTransmission{};  // The order of the account and FixedValue in a request's two number fields.
    std::string FixedValue;
    bool Check{};  // Have the payment system check the data before paying.

private:
    void Describe(TSettingsRows& rows) override;
    double CommissionOn(double sum, bool rounded) const;
};
