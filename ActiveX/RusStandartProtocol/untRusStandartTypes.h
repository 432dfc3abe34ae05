// The settings of the Russian Standard protocol: the bank's gateway, the ware codes under which the host registers a
// card's value and the agent's reward, and the reward by card value.
#pragma once

#include "ActiveX/operators/untOperatorsProperties.h"

class TRusStandartProperties final : public TOperatorsProperties {
public:
    TRusStandartProperties();

    // Host, port and path, without the scheme: requests go to "https://" and this.
    std::string URL;
    std::string Login;
    std::string Password;
    std::string DefSumWareCode;
    std::string DefCommissionWareCode;
    // Tries of one exchange.
    int ConnectCount = 0;
    // In roubles: for a top-up card, and for a fixed-value card whose value is 0.
    int Reward = 0;
    int Reward1000 = 0;
    int Reward3000 = 0;
    int Reward5000 = 0;
    int Reward10000 = 0;
    int Reward15000 = 0;
    // The gateway tells each card's value; otherwise the cashier enters it.
    bool FixSumm = false;
    // Of the gateway's XML namespace, where that is not the host of URL.
    std::string NamespaceHost;

    // The agent's reward for a fixed-value card: 0 for a value that has none.
    int FixedCardReward(double value) const;

private:
    void Describe(TSettingsRows& rows) override;
};
