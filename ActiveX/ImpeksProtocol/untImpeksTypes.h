// What the Impexbank protocol names: the card types of the bank's codes and the operations of its day's totals.
#pragma once

#include <string_view>

struct TImpeksCardType {
    std::string_view Code;
    std::string_view Name;
};

// An unknown code takes the last row.
inline constexpr TImpeksCardType kImpeksCardTypes[] = {
    {"MC", "Eurocard / Mastercard"}, {"EM", "EDC / Maestro"}, {"VE", "Visa / Visa Electron"},
    {"AX", "American Express"},      {"DC", "Dinners Club"},  {"UN", "Неизвестный тип карты"},
};

struct TImpeksOperation {
    std::string_view Code;
    std::string_view Name;
    // In the signed total; 0 for an operation that moves no money.
    int Sign;
};

inline constexpr TImpeksOperation kImpeksOperations[] = {
    {"00", "ОПЛАТА", +1},
    {"04", "ВОЗВРАТ", -1},
    {"02", "ЗАВЕР. ПРЕАВ.", +1},
    {"01", "ПРЕАВТОРИЗАЦИЯ", 0},
    {"41", "ОПЛАТА С ЧАЕВЫМИ", +1},
    {"42", "ЗАВЕР. ОПЛ. С ЧАЕВЫМИ", +1},
    {"43", "ЗАВЕР. ГОЛОС. АВТ.", +1},
    {"44", "ЗАВЕР. ГОЛОС. ПРЕАВ.", +1},
};

// The index of the row of the code, or of the last row.
size_t ImpeksCardTypeIndex(std::string_view code);
