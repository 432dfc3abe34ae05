#include "ActiveX/methods/untChequeData.h"

#include <algorithm>

#include "common/KmxStrUtils.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/StringList.h"

namespace {

template <class Line>
std::vector<Line> ReadLines(std::string_view text) {
    const TStringList lines(text);
    return std::vector<Line>(lines.begin(), lines.end());
}

}  // namespace

template <class Field>
TChequeLine<Field>::TChequeLine(std::string_view line) : fields_(SplitByChars(line, ";")) {}

template <class Field>
std::string TChequeLine<Field>::Text(Field field) const {
    const size_t index = static_cast<size_t>(field) - 1;
    return index < fields_.size() ? fields_[index] : std::string();
}

template <class Field>
double TChequeLine<Field>::Number(Field field) const {
    return StrToFloat(Text(field));
}

template <class Field>
int TChequeLine<Field>::Integer(Field field) const {
    return StrToInt(Text(field));
}

template class TChequeLine<TWareField>;
template class TChequeLine<TPaymentField>;

std::vector<TWareLine> ReadWares(std::string_view waresData) {
    return ReadLines<TWareLine>(waresData);
}

std::vector<TPaymentLine> ReadPayments(std::string_view paymentsData) {
    return ReadLines<TPaymentLine>(paymentsData);
}

std::string MaskPaymentCards(std::string paymentsData) {
    int field = 1;
    for (size_t start = 0, end; start < paymentsData.size(); start = end + 1) {
        end = std::min(paymentsData.find_first_of(";\r\n", start), paymentsData.size());
        if (field == static_cast<int>(TPaymentField::Card)) {
            paymentsData.replace(start, end - start, MaskCardNumber(paymentsData.substr(start, end - start)));
        }
        field = paymentsData[end] == ';' ? field + 1 : 1;
    }
    return paymentsData;
}

std::string StripEntryMark(std::string_view bonusCard) {
    if (bonusCard.starts_with(kStripeMark) || bonusCard.starts_with(kBarcodeMark)) bonusCard.remove_prefix(1);
    return std::string(bonusCard);
}
