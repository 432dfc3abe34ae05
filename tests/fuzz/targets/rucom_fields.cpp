// The texts of the Rucom terminal's answer fields and of its journal, none of which may fail the operation.
#include <algorithm>

#include "ActiveX/RUCOMProtocol/untRUCOMFields.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string text(bytes);
    // The first byte gives the slip's width, as a host may set it.
    const int width = bytes.empty() ? 20 : 20 + static_cast<unsigned char>(bytes[0]) % 40;
    for (const std::string& line : JournalLines(text, width)) {
        EXPECT(static_cast<int>(line.size()) <= std::max<int>(width, text.size() + 4));
    }
    EXPECT(DecodedHex(text).size() <= text.size());
    EXPECT(OriginalTransaction(text).size() <= text.size() + 11);
    FromMinorUnits(text);
    EXPECT(!DateText(text).empty());
    EXPECT(!TimeText(text).empty());
    EXPECT(ExpiryText(text).size() <= 10);
}
