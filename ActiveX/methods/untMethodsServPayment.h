// The base of the protocols that take payments to service providers. Their system report closes the shift.
#pragma once

#include "ActiveX/methods/untMethods.h"

class TMethodsServPayment : public TMethods {
public:
    using TMethods::TMethods;

    void BeginReport() override;
    void AddToReport() override;
    void EndReport() override;

protected:
    virtual void EndOfShift() {}
};
