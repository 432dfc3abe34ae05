// The report text that the Gazprombank client leaves after a settlement.
#include "ActiveX/GPCProtocol/untGPCExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string text = GPCReportText(bytes);
    EXPECT(text.size() <= bytes.size());
}
