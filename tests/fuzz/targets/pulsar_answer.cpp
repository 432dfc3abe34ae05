// A PULSAR answer message, its CRC check, the wait message's test and the archive's copy of it.
#include "ActiveX/base/untPulsarMessages.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    Parses([&] { CheckPulsarCrc(bytes); });
    IsPulsarWaitMessage(bytes);
    const TIdentity identity = PulsarIdentity(bytes);
    EXPECT(identity.size() == 1 && identity[0].Value.size() <= bytes.size());
    if (Parses([&] { ReadPulsarAnswer(bytes); })) {
        const TPulsarAnswer answer = ReadPulsarAnswer(bytes);
        EXPECT(bytes.size() >= 5);
        EXPECT(answer.ResponseCode.size() + answer.CardNumber.size() + answer.SlipFields.size() <= bytes.size());
        EXPECT(answer.ReferenceNumber().size() <= bytes.size());
    }
    std::string copy(bytes);
    ConcealPulsarMessage(copy);
    EXPECT(copy.size() == bytes.size());
}
