// The hotel system: the sum of a sale charged to a guest, known by a card whose balance the hotel keeps or by the
// room in which the guest stays, and refunds and cancellations posted the same way. It prints no slip.
#pragma once

#include "ActiveX/RumbaProtocol/untRumbaTypes.h"
#include "ActiveX/RumbaProtocol/untRumbadll.h"
#include "ActiveX/methods/untMethods.h"

class TRumbaMethods : public TMethods {
public:
    explicit TRumbaMethods(int deviceNumber);

    void SetOperationType(TOperationType type) override;
    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    void CreateSlip(int) override {}

private:
    std::string CardCode() const;

    TRumbaProperties& settings_ = CreateProperties<TRumbaProperties>();
    TRumbadll hotel_;
    TRumbaIdentification kind_ = TRumbaIdentification::Card;
};
