// The card's balance, which the connector hands over among the additional data of its answer.
#pragma once

#include <string>
#include <string_view>

struct SmartSaleBalanceInfo {
    bool Present = false;
    std::string Currency;  // At most kCurrencyLength characters.
    double Balance = 0;

    static constexpr size_t kCurrencyLength = 15;
};

// The additional data as bytes of code page 1251: fields of a tag byte, a length byte and a value. The balance block
// is tag 0xE5; in it 0xD3 is the currency's text and 0xD4 the balance in kopecks as digits. A block without a
// balance that is a number gives none.
SmartSaleBalanceInfo SmartSaleBalanceFromData(std::string_view data);
