#include "ActiveX/BSPProtocol/untBSPValues.h"

#include <cstring>

#include "common/rtl/Numbers.h"

std::string BSPValue(const TBSPValueBuffer& buffer) {
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

int BSPTranNo(const std::string& value) {
    return TryStrToInt(value).value_or(0);
}
