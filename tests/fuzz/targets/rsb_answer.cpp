// A Rosselkhozbank answer packet, whose fields are found by scanning after its result byte.
#include "ActiveX/RSBProtocol/untRSBPackets.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const TRSBAnswer answer = ParseRSBAnswer(bytes);
    EXPECT(answer.AuthCode.size() <= 255 && answer.AuthCode.size() <= bytes.size());
    EXPECT(answer.ResponseCode.size() <= 5);
    EXPECT(answer.Result >= 0 && answer.Result <= 255);
    RSBCheckByte(bytes.empty() ? std::string_view("\2") : bytes);
}
