#include "ActiveX/ImpeksProtocol/untImpeksReportParser.h"

#include <algorithm>

#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/StringList.h"

TImpeksRepParser::TImpeksRepParser(std::string_view text) {
    for (const std::string& line : TStringList(text)) {
        TExchFileReader reader(line);
        reader.Skip(17);
        const std::string operation = reader.ReadStr(2);
        // The moment, which the totals do not need, and a text.
        reader.Skip(1 + 6 + 1 + 6 + 1 + 40 + 1);
        const std::int64_t kopecks = reader.ReadInt64(18);
        reader.Skip(3 + 1 + 8 + 1);
        const std::string cardType = reader.ReadStr(2);

        const auto found = std::ranges::find(kImpeksOperations, operation, &TImpeksOperation::Code);
        if (found == std::end(kImpeksOperations)) {
            throw EErrorDrv(kResultBadValue, {.Extra = " (Некорректное значение типа операции)"});
        }
        TCell& cell = cells_[ImpeksCardTypeIndex(cardType)][found - std::begin(kImpeksOperations)];
        ++cell.Count;
        cell.Kopecks += kopecks;
    }
}

TImpeksTotals TImpeksRepParser::GetTotals(std::optional<size_t> cardType, std::optional<size_t> operation) const {
    TImpeksTotals totals{.Name = operation ? std::string(kImpeksOperations[*operation].Name) : "ИТОГО"};
    std::int64_t kopecks = 0;
    for (size_t type = 0; type < cells_.size(); ++type) {
        if (cardType && type != *cardType) continue;
        for (size_t code = 0; code < std::size(kImpeksOperations); ++code) {
            if (operation && code != *operation) continue;
            const TCell& cell = cells_[type][code];
            totals.Count += cell.Count;
            kopecks += operation ? cell.Kopecks : kImpeksOperations[code].Sign * cell.Kopecks;
        }
    }
    totals.Sum = FromKopecks(kopecks);
    return totals;
}

bool TImpeksRepParser::HasCardType(std::optional<size_t> cardType) const {
    return !cardType || std::ranges::any_of(cells_[*cardType], [](const TCell& cell) { return cell.Count != 0; });
}
