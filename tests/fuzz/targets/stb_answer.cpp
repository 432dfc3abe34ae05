// The answer that Rosbank's program leaves.
#include "ActiveX/STBProtocol/untSTBMessages.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    TSTBAnswer answer;
    if (!Parses([&] { answer = ParseSTBAnswer(bytes); })) return;
    EXPECT(answer.ResponseCode.size() <= 3);
    EXPECT(answer.Line1.find_first_of("\r\n") == std::string::npos);
    EXPECT(answer.Line2.find_first_of("\r\n") == std::string::npos);
    // A lone CR or LF comes back as CR LF.
    EXPECT(answer.Line1.size() + answer.Line2.size() + answer.ChequeText.size() <= 2 * bytes.size());

    std::string masked(bytes);
    MaskSTBAnswerCard(masked);
    EXPECT(masked.size() == bytes.size());
}
