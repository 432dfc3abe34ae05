// The values that Bank Saint-Petersburg's library writes into the driver's buffer, with or without a closing zero,
// and the transaction number read from one.
#include <algorithm>

#include "ActiveX/BSPProtocol/untBSPValues.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    TBSPValueBuffer buffer{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), buffer.size()), buffer.begin());
    const std::string value = BSPValue(buffer);
    EXPECT(value.size() <= buffer.size() && value.find('\0') == std::string::npos);
    EXPECT(std::string_view(bytes).starts_with(value));
    const int number = BSPTranNo(std::string(bytes));
    EXPECT(number == 0 || !bytes.empty());
}
