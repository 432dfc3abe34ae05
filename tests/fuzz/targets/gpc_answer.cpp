// The Gazprombank client's answers, to an operation and to a settlement, and the copy of a record that PathDB gets.
#include "ActiveX/GPCProtocol/untGPCExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string record(bytes.substr(0, kGPCRecordSize));
    Parses([&] {
        const TGPCResponse answer = ParseGPCResponse(record);
        EXPECT(answer.AuthCode.size() <= 9);
        EXPECT(answer.AnswerText.size() <= 16);
        EXPECT(answer.ResponseCode.size() <= 3);
        EXPECT(answer.CardType.size() <= 2);
        EXPECT(answer.TerminalID.size() <= 8);
        EXPECT(answer.MerchNumber.size() <= 15);
    });
    ParseGPCSettlementResponse(record);

    std::string concealed = record;
    ConcealGPCRecord(concealed);
    EXPECT(concealed.size() == record.size());
}
