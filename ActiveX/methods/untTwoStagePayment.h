// What a payment to a service operator keeps from its preparation to its second call: a copy of the chosen operator,
// and the amounts that the first call worked out.
#pragma once

#include "ActiveX/operators/untOperatorProperties.h"

class TTwoStagePayment {
public:
    // A copy, so a settings write does not touch a payment that is under way.
    void Choose(const TOperatorProperties& chosen) { operator_ = chosen; }
    const TOperatorProperties& Operator() const { return operator_; }

    // The first call splits the host's sum by the operator's rule; the second gets the first's amounts, whatever the
    // host has written since.
    const TCharge& Charge(bool firstCall, double sum, bool roundIncluded = false) {
        if (firstCall) charge_ = operator_.CalcCommission(sum, roundIncluded);
        return charge_;
    }

private:
    TOperatorProperties operator_;
    TCharge charge_{};
};
