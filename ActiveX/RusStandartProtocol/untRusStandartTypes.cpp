#include "ActiveX/RusStandartProtocol/untRusStandartTypes.h"

#include <cmath>

TRusStandartProperties::TRusStandartProperties()
    : TOperatorsProperties("\\RUSSTANDART_Protocol", TListedHostRegistry::WriteOnly) {
    SetDefaults();
}

int TRusStandartProperties::FixedCardReward(double value) const {
    const double roubles = std::trunc(value);
    if (roubles == 0) return Reward;
    if (roubles == 1000) return Reward1000;
    if (roubles == 3000) return Reward3000;
    if (roubles == 5000) return Reward5000;
    if (roubles == 10000) return Reward10000;
    if (roubles == 15000) return Reward15000;
    return 0;
}

// A new object has zeros and an unticked box; a host's text that lacks a value gives the usual one instead.
void TRusStandartProperties::Describe(TSettingsRows& rows) {
    DescribeOperators(rows);
    rows.Text("URL", URL);
    rows.Text("Login", Login);
    rows.Text("Password", Password).Protected();
    rows.Text("DefSumWareCode", DefSumWareCode);
    rows.Text("DefCommissionWareCode", DefCommissionWareCode);
    const struct {
        const char* Name;
        int& Field;
        int InText;
    } numbers[] = {{"ConnectCount", ConnectCount, 3}, {"Reward", Reward, 100},
                   {"Reward1000", Reward1000, 100},   {"Reward3000", Reward3000, 150},
                   {"Reward5000", Reward5000, 200},   {"Reward10000", Reward10000, 250},
                   {"Reward15000", Reward15000, 300}};
    for (const auto& number : numbers) {
        rows.Number(number.Name, number.Field, 0).WhenMissing(number.InText).WhenMissingInRegistry(0);
    }
    rows.Flag("FixSumm", FixSumm, false).WhenMissing(true).WhenMissingInRegistry(false);
    rows.Text("NamespaceHost", NamespaceHost).OmitEmpty().OmitEmptyInRegistry();
}
