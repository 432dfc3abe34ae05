#include "ActiveX/methods/untPcxCheque.h"

#include <map>
#include <ranges>

#include "ActiveX/base/untFieldValues.h"
#include "common/KmxLog.h"

std::vector<TPcxCheque::TItem> PcxChequeItems(std::string_view waresData) {
    using enum TWareField;
    LogWriteMode("AddChequeItems...");
    std::vector<TPcxCheque::TItem> items;
    for (const TWareLine& ware : ReadWares(waresData)) {
        items.push_back({ware.Text(Code), ToKopecks(ware.Number(DiscountedSum)), ware.Text(Quantity)});
    }
    return items;
}

std::vector<TPcxCheque::TPayment> SumPcxPayments(const std::vector<TPaymentLine>& lines,
                                                 const std::function<const char*(const TPaymentLine&)>& payMeans,
                                                 std::initializer_list<const char*> order) {
    std::map<std::string_view, double> sums;
    for (const TPaymentLine& line : std::views::reverse(lines)) sums[payMeans(line)] += line.Number(TPaymentField::Sum);
    std::vector<TPcxCheque::TPayment> payments;
    for (const char* means : order) {
        if (const std::int64_t kopecks = ToKopecks(sums[means])) payments.push_back({means, kopecks});
    }
    return payments;
}
