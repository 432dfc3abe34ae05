// A TRPOS host's frame: two bytes of length and a body of tag, length and value fields.
#include "ActiveX/TSProtocol/untTSUtils.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    if (bytes.size() < 2) return;
    const size_t length = TSBytesValue(bytes.substr(0, 2));
    EXPECT(length <= 0xFFFF);
    const std::string_view body = bytes.substr(2, length);

    const TTSRequest request{.MessageType = "PUR", .DocumentNumber = "1"};
    const TDateTime now{2024, 5, 17, 12, 34, 56};
    Parses([&] {
        const TTSReply reply = ParseTSReply(body, request, now);
        for (const std::string* field : {&reply.ReceiptText, &reply.AuthCode, &reply.HostReference, &reply.TerminalID,
                                         &reply.CardNumber, &reply.MerchNumber}) {
            EXPECT(field->size() <= body.size());
        }
        EXPECT(reply.Date.Year >= now.Year - 1 && reply.Date.Year <= now.Year + 1);
    });
    if (const auto concealed = ConcealTSBody(body)) EXPECT(concealed->size() == body.size());
}
