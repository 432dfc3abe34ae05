// What the programme's library gives back after a payment: the bill, turned back into XML with the accounts that each
// position touched. It is read through any node type that walks an XML tree as TXmlNode does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/rtl/Numbers.h"

struct TVVPAnswer {
    // In hundredths.
    std::int64_t Spent = 0;  // From the accounts other than discounts.
    std::int64_t Earned = 0;
    // The discount of each position in hundredths, joined by commas.
    std::string BonusAsDiscount;
};

// A position names at most this many accounts.
inline constexpr size_t kVVPAccountsPerPosition = 3;

// `bill` is the root element. A position that the answer lacks counts with no discount; but the answer's count of
// positions is believed only up to `mostPositions`, the bill's own, so that a wild count cannot exhaust the memory.
// Throws std::runtime_error for a count or an amount that is not a number and for an account without its amounts.
template <class Node>
TVVPAnswer ReadVVPAnswer(const Node& bill, size_t mostPositions) {
    const int count = StrToInt(bill.Attribute("orderLen"));
    const std::vector<Node> positions = bill["goodList"].Children();
    TVVPAnswer answer;
    for (size_t index = 0; index < std::min<size_t>(std::max(count, 0), mostPositions); ++index) {
        std::int64_t discount = 0;
        const std::vector<Node> accounts = index < positions.size() ? positions[index].Children() : std::vector<Node>();
        for (size_t account = 0; account < std::min(accounts.size(), kVVPAccountsPerPosition); ++account) {
            const Node& node = accounts[account];
            const int spend = StrToInt(node.Attribute("spend"));
            (node.FindAttribute("accountType") == "DISCOUNT" ? discount : answer.Spent) += spend;
            answer.Earned += StrToInt(node.Attribute("earned"));
        }
        answer.BonusAsDiscount += std::to_string(discount) + ',';
    }
    if (!answer.BonusAsDiscount.empty()) answer.BonusAsDiscount.pop_back();
    return answer;
}
