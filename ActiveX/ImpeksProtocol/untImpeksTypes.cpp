#include "ActiveX/ImpeksProtocol/untImpeksTypes.h"

#include <algorithm>

size_t ImpeksCardTypeIndex(std::string_view code) {
    const auto found = std::ranges::find(kImpeksCardTypes, code, &TImpeksCardType::Code);
    return std::min<size_t>(found - std::begin(kImpeksCardTypes), std::size(kImpeksCardTypes) - 1);
}
