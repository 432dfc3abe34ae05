// A PULSAR answer message, its CRC check, the wait message's test and the archive's copy of it.
#include "ActiveX/base/untPulsarMessages.h"
#include "tests/fuzz/Fuzz.h"

// The identity is the message number after this label, in whatever character set the build gives its texts.
constexpr std::string_view kIdentityLabel = "номер сообщения ";

FUZZ_TARGET(bytes) {
    Parses([&] { CheckPulsarCrc(bytes); });
    IsPulsarWaitMessage(bytes);
    EXPECT(PulsarIdentity(bytes).size() <= bytes.size() + kIdentityLabel.size());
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
