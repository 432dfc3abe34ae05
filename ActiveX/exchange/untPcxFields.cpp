#include "ActiveX/exchange/untPcxFields.h"

#include <algorithm>

TPcxMoment ReadPcxMoment(std::string_view moment) {
    const auto digits = [&](size_t start, size_t count) {
        return std::string(moment.substr(std::min(start, moment.size()), count));
    };
    return {
        .Date = digits(6, 2) + '.' + digits(4, 2) + '.' + digits(0, 4),
        .Time = digits(8, 2) + ':' + digits(10, 2) + ':' + digits(12, 2),
    };
}
