// The card's balance among the additional data of the SmartSale connector's answer.
#include "ActiveX/SmartConnectorProtocol/untSmartConnectorBalance.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const SmartSaleBalanceInfo info = SmartSaleBalanceFromData(bytes);
    EXPECT(info.Currency.size() <= SmartSaleBalanceInfo::kCurrencyLength);
    EXPECT(info.Currency.empty() || info.Currency.size() + 4 <= bytes.size());
    EXPECT(info.Present || info.Balance == 0);
}
