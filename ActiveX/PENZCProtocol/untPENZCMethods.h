// The protocol "Пенза-Карт": the centre's program mm.exe carries out the whole card operation and prints its own
// receipt; the driver starts it with the operation and the amount and reads its response code.
#pragma once

#include "ActiveX/PENZCProtocol/untPENZCTypes.h"
#include "ActiveX/exchange/untCentreProgram.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TPENZCMethods : public TMethodsAcquire {
public:
    using TMethodsAcquire::TMethodsAcquire;

    void PrepareOnLineAuthorization() override;

protected:
    void DoOnLineAuthorization() override;
    // The program has printed the receipt.
    void CreateSlip(int) override {}
    int ResponseCodeToResult(const std::string& responseCode) const override;
    const TCardTotals& TotalsLayout() const override { return kCardTotalsWithoutTerminal; }

private:
    TPENZCProperties& settings_ = CreateProperties<TPENZCProperties>();
    // Lives with the device: a program still running stops the next operation until it ends.
    TCentreProgram program_{"mm.exe", {"mm.res"}};
};
