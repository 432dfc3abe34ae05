// The parameters file in which the Golden Crown centre's program leaves a card's balance.
#include "ActiveX/GCProtocol/untGCMessages.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const int balance = ParseGCBalance(bytes);
    EXPECT(balance == 0 || bytes.find('=') != std::string_view::npos);
}
