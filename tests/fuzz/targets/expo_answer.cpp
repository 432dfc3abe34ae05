// The answer record of the Expobank client, and the copy of it that PathDB gets.
#include "ActiveX/EXPOProtocol/untEXPOExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string record(bytes.substr(0, kEXPORecordSize));
    const TEXPOResponse answer = ParseEXPOResponse(record);
    EXPECT(answer.Card.ResponseCode.size() <= 1);
    EXPECT(answer.Card.CardNumber.size() <= 19);
    EXPECT(answer.Card.AuthCode.size() <= 9);
    EXPECT(answer.Card.TerminalID.size() <= 8);
    EXPECT(answer.ReferenceNumber.size() <= 20);
    EXPECT(answer.AnswerText.size() <= 17);
    EXPECT(answer.AnswerCode.size() <= 2);

    std::string concealed = record;
    ConcealEXPORecord(concealed);
    EXPECT(concealed.size() == record.size());
}
