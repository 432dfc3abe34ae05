// The day's totals file that the POSLink object leaves at the day's close: one transaction a line, in fields at fixed
// places, read into counts and sums by card type and operation.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ActiveX/ImpeksProtocol/untImpeksTypes.h"

struct TImpeksTotals {
    std::string Name;
    double Sum = 0;
    int Count = 0;
};

class TImpeksRepParser {
public:
    // The file's text. A line of an operation that the table lacks throws kResultBadValue.
    explicit TImpeksRepParser(std::string_view text);

    // Without a card type, over all; without an operation, the signed total "ИТОГО".
    TImpeksTotals GetTotals(std::optional<size_t> cardType, std::optional<size_t> operation) const;
    bool HasCardType(std::optional<size_t> cardType) const;

private:
    struct TCell {
        int Count = 0;
        std::int64_t Kopecks = 0;
    };

    std::array<std::array<TCell, std::size(kImpeksOperations)>, std::size(kImpeksCardTypes)> cells_{};
};
