// The moment of a transaction that the PCX client answers with.
#include "ActiveX/exchange/untPcxFields.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const TPcxMoment moment = ReadPcxMoment(bytes);
    EXPECT(moment.Date.size() <= 10);
    EXPECT(moment.Time.size() <= 8);
}
