// The settings of the two Golden Crown protocols: bank cards and the centre's store cards.
#pragma once

#include <string>

#include "ActiveX/base/untCommonProperties.h"

class TGCProperties final : public TCommonProperties {
public:
    TGCProperties();

    // Appended to the program's command line for every operation but the day close.
    std::string AddParam;

private:
    void Describe(TSettingsRows& rows) override;
};

// The kinds of store card, by their number in the settings and in the operation codes.
inline constexpr const char* GCSCCardTypeNames[] = {
    "Дисконтная",
    "Предоплаченная",
    "Подарочная НЕфиксированного номинала",
    "Подарочная фиксированного номинала",
    "Бонусная с магнитной полосой",
    "Бонусная со штрихкодом",
};
inline constexpr int kGCSCCardTypes = 6;

class TGCSCProperties final : public TCommonProperties {
public:
    TGCSCProperties();

    // kTillReader passes the card that the till read; any other value lets the program read it.
    int TypeCardReader{};
    // What the host sells as the sum put onto a card.
    std::string WareCode;
    bool NeedReplaceWareCode{};
    // Stands in for the code of wares that take no discount.
    std::string SpecialWareCode;
    // A bit for each kind that the shop takes; only the low eight count.
    int EnabledCards{};
    std::string AddParam;

    bool IsCardEnabled(int kind) const { return kind >= 0 && kind < 8 && (EnabledCards >> kind & 1); }
    void SetCardEnabled(int kind, bool enabled);

private:
    void Describe(TSettingsRows& rows) override;
};
