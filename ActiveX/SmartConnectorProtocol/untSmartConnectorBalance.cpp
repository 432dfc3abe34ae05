#include "ActiveX/SmartConnectorProtocol/untSmartConnectorBalance.h"

#include "ActiveX/base/untTlv.h"
#include "common/rtl/Numbers.h"

namespace {

constexpr std::uint8_t kBalanceBlock = 0xE5;
constexpr std::uint8_t kCurrencyTag = 0xD3;
constexpr std::uint8_t kBalanceTag = 0xD4;

}  // namespace

SmartSaleBalanceInfo SmartSaleBalanceFromData(std::string_view data) {
    SmartSaleBalanceInfo info;
    const std::string block = FindTlvTag(data, kBalanceBlock);
    if (block.empty()) return info;
    info.Currency = FindTlvTag(block, kCurrencyTag).substr(0, SmartSaleBalanceInfo::kCurrencyLength);
    if (const auto kopecks = TryStrToInt64(FindTlvTag(block, kBalanceTag))) {
        info.Balance = static_cast<double>(*kopecks) / 100;
        info.Present = true;
    }
    return info;
}
