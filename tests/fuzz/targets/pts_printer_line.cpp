// A line of the PTS terminal's printer stream.
#include "ActiveX/PTSProtocol/untPTSMessages.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string clean = CleanPrinterLine(bytes);
    EXPECT(clean.size() <= bytes.size());
    EXPECT(clean.find('\n') == std::string::npos);
}
