#include "ActiveX/APProtocol/untAPTypes.h"

namespace {

struct TBuiltInService {
    const char* Code;
    const char* Name;
    bool Check;
};

// clang-format off
constexpr TBuiltInService kBuiltInServices[] = {
    {"2", "Абсолютплат", true},
    {"3", "Интерсвязь", true},
    {"4", "ТЕЛЕ2", false},
    {"5", "МТС", false},
    {"6", "МегаФон Урал", false},
    {"9", "Utel", false},
    {"11", "СкайЛинк Челябинск", false},
    {"13", "ДОМ.RU", true},
    {"14", "МТТ", false},
    {"15", "НТВ+", false},
    {"16", "ДИВАН-ТВ", true},
    {"17", "ГОРСВЯЗЬ", true},
    {"18", "Webmoney", false},
    {"23", "Яндекс деньги", false},
    {"33", "Верес ADSL", true},
    {"34", "ЮУТК - Городской телефон", true},
    {"35", "ЮУТК - Интернет", true},
    {"36", "ЮУТК - Ростелеком", true},
    {"37", "ЮУТК - Связьинформ", true},
    {"38", "ЮУТК - Совинтел", true},
    {"40", "ЮУТК - МТТ", true},
    {"42", "Пополнение депозита", false},
    {"43", "Ростелеком", false},
    {"44", "РБК Мани", false},
    {"45", "УралУником", true},
    {"46", "Инсит-интернет", true},
    {"47", "Инсит-КТВ", true},
    {"48", "Инсит-Городской телефон", true},
    {"49", "Инсит-Домофон", true},
    {"51", "Факториал-интернет", true},
    {"52", "Инсис", true},
    {"53", "Орифлейм", false},
    {"54", "Абсолют Баланс", false},
    {"55", "Мультинекс-интернет", true},
    {"56", "Мультинекс-кабельное ТВ", true},
    {"57", "Мобил телеком", false},
    {"63", "Мотив", false},
    {"64", "Триколор ТВ - Пакет Оптимум", false},
    {"65", "Триколор ТВ - Пакет Ночной", false},
    {"66", "RU-CENTER", false},
    {"67", "Провайдер 67", true},
    {"68", "Скайлинк Екатеринбург", false},
    {"69", "Бенет", true},
    {"70", "Инсит-Кошелек", true},
    {"71", "Utel Городской телефон", true},
    {"72", "Utel CDMA", true},
    {"73", "Utel Интернет", true},
    {"74", "Линия Айти", true},
    {"75", "Аренда M-Pay", false},
    {"76", "RoboxChange", true},
    {"77", "Теплый Дом", false},
    {"78", "КТВ Рощино", false},
    {"79", "ООО \"Трей Ком\"", false},
    {"80", "ЗлатоТелеком", true},
    {"81", "Урал-Интеркард", true},
    {"82", "Билайн", false},
    {"83", "Твое TV Интернет", false},
    {"84", "Твое TV КТВ", false},
    {"85", "Инфо-центр", false},
    {"86", "СМС Чел", true},
    {"87", "ЮУТК - Оборудование", false},
    {"88", "Уфалейские кабельные сети", false},
    {"89", "CobraConnex", false},
    {"90", "Провайдер 90", false},
    {"91", "Oneon (домофоны г. Сатка)", false},
    {"92", "Экран-телеком", false},
    {"93", "Avon", false},
    {"94", "Экран ТВ Лайт ТВ", false},
    {"96", "ЦТО \"Центр-Сервис\"", false},
    {"97", "2Pay", true},
    {"100", "Мультинекс-общая", true},
    {"101", "Провайдер 101", false},
    {"103", "Yota", false},
};
// clang-format on

// The services that a device has when it has none: given by default and to a registry that holds none. A host's
// text without services leaves the list empty.
class TBuiltInServicesRow final : public TSettingsRow {
public:
    explicit TBuiltInServicesRow(std::vector<TOperatorProperties>& operators) : operators_(operators) {}

    // After the list's own row, which has emptied it.
    void SetDefault() override { AddAll(); }
    void SaveToText(TStringList&) const override {}
    void LoadFromText(const TStringList&) override {}
    void SaveToRegistry(TRegistry&, const std::string&) const override {}
    void LoadFromRegistry(const TRegistry&, const std::string&) override {
        if (operators_.empty()) AddAll();
    }

private:
    // Each is made here, not taken over as an operator of the list is, so that its Check is kept too.
    void AddAll() {
        for (const TBuiltInService& service : kBuiltInServices) {
            TOperatorProperties& added = operators_.emplace_back();
            added.Code = service.Code;
            added.Name = service.Name;
            added.Check = service.Check;
            added.CommissionAddition = TOperatorProperties::kIncluded;
        }
    }

    std::vector<TOperatorProperties>& operators_;
};

}  // namespace

TAPProperties::TAPProperties() : TOperatorsProperties("\\AP_Protocol", TListedHostRegistry::WriteOnly) {
    SetDefaults();
}

void TAPProperties::Describe(TSettingsRows& rows) {
    DescribeOperators(rows);
    rows.Add<TBuiltInServicesRow>(Operators);
    rows.Text("URL", URL);
}
