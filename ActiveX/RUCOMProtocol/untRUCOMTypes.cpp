/*
 * Describes the protocol's single setting to the settings base class and gives currency and fuel
 * codes their printed names.
 */
#include "ActiveX/RUCOMProtocol/untRUCOMTypes.h"

#include <algorithm>
#include <utility>

TRucomProperties::TRucomProperties() : TCommonProperties("\\RUCOM_Protocol") {
    // Virtual calls made from here reach this class's Describe; from the base constructor they
    // would not.
    SetDefaults();
}

void TRucomProperties::Describe(TSettingsRows& rows) {
    rows.Text("WareCode", WareCode);
}

std::string CurrencyName(std::string_view code) {
    constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"643", "RUR"}, {"840", "USD"}, {"978", "EUR"}, {"900", "GAZ"}, {"901", "DT"},
        {"980", "A80"}, {"992", "A92"}, {"995", "A95"}, {"998", "A98"}, {"810", "RUR"},
    };
    // Both "643" and "810" give "RUR"; an unlisted "756" comes back as "756".
    const auto found = std::ranges::find(kNames, code, &std::pair<std::string_view, std::string_view>::first);
    return std::string(found == std::end(kNames) ? code : found->second);
}
