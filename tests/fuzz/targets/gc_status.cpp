// The status file that the Golden Crown centre's program leaves, and its masking for the archive.
#include "ActiveX/GCProtocol/untGCMessages.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    std::string masked(bytes);
    MaskStatusCard(masked);
    EXPECT(masked.size() == bytes.size());

    TGCAnswer answer;
    if (!Parses([&] { answer = ParseGCStatus(bytes); })) return;
    EXPECT(answer.ResponseCode.size() <= answer.Message.size());
    EXPECT(answer.Message.find_first_of("\r\n") == std::string::npos);
    EXPECT(answer.AuthCode.size() + answer.CardNumber.size() <= bytes.size());
}
