// The day's totals file that the bank's object leaves at the day's close.
#include "ActiveX/ImpeksProtocol/untImpeksReportParser.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    std::optional<TImpeksRepParser> totals;
    if (!Parses([&] { totals.emplace(bytes); })) return;
    for (size_t type = 0; type < std::size(kImpeksCardTypes); ++type) {
        for (size_t code = 0; code < std::size(kImpeksOperations); ++code) {
            EXPECT(totals->GetTotals(type, code).Count >= 0);
        }
        totals->HasCardType(type);
    }
    EXPECT(totals->GetTotals(std::nullopt, std::nullopt).Name == "ИТОГО");
}
