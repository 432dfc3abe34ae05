// A property's value, as the host passed it, for a line of the log.
#pragma once

#include <cstdint>
#include <string>

#include "common/rtl/Com.h"
#include "common/rtl/Numbers.h"

inline std::string IntValueText(std::int64_t value) {
    return std::to_string(value);
}

inline std::string WideValueText(BSTR value) {
    return WideStrToStr(value);
}

inline std::string BoolValueText(VARIANT_BOOL value) {
    return BoolToStr(value != VARIANT_FALSE);
}

inline std::string FloatValueText(double value) {
    return FloatToStr(value);
}
