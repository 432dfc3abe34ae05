// The answer texts of the STS centre's library, and the reference that a refund hands back to it.
#include "ActiveX/STSProtocol/untSTSMessages.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    TSTSAuthorization answer;
    if (Parses([&] { answer = ParseSTSAnswer(bytes, 12345); })) {
        EXPECT(answer.AuthCode.size() <= bytes.size());
        EXPECT(answer.ResultCode != 0 || answer.Reference.size() <= bytes.size() + 10);
        EXPECT(answer.ResultCode == 0 || answer.Reference.empty());
    }
    Parses([&] { ParseSTSJournalAnswer(bytes); });
    TSTSOriginal original;
    if (Parses([&] { original = ParseSTSReference(std::string(bytes)); })) {
        EXPECT(original.AuthCode.size() < bytes.size());
    }
}
