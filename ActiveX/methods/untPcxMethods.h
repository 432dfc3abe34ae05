// The base of the programmes whose centre is reached through the PCX client: the operation behind the wait window,
// a refusal of the centre, and what a cheque's answer leaves for the host and for the slip.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ActiveX/exchange/untPcxdll.h"
#include "ActiveX/methods/untMethodsAcquire.h"

class TPcxMethods : public TMethodsAcquire {
public:
    explicit TPcxMethods(int deviceNumber);

    // A negative sum is for the programme to take.
    void SetSum(double sum) override;

protected:
    // The card stays for the operations that follow its entry.
    void ClearBonusCard() override {}

    // Whatever the exchange throws that is not the driver's own is a failed link; a refusal of the centre fails with
    // the programme's name before the code.
    void Exchange(std::string_view waitMessage, std::string_view programme,
                  const std::function<TPcxResult()>& exchange);
    void TakeChequeAnswer(const TPcxChequeAnswer& answer);

    // From the centre's last answer
    std::string operatorMessage_;
    std::string chequeMessage_;
    // Of the last cheque
    std::string pcxTerminal_;
};
