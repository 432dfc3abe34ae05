// The answer record of the authorization program of Bank Information Technologies, and its copy for PathDB.
#include "ActiveX/NWSBProtocol/untNWSBExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string record(bytes.substr(0, kNWSBRecordSize));
    const TNWSBResponse answer = ParseNWSBResponse(record);
    EXPECT(answer.CardNumber.size() <= 19);
    EXPECT(answer.AuthCode.size() <= 9);
    EXPECT(answer.CardType.size() <= 2);
    EXPECT(answer.TerminalID.size() <= 8);
    EXPECT(answer.MerchNumber.size() <= 15);
    EXPECT(answer.ResponseCode.size() <= 3);
    EXPECT(answer.ReferenceNumber.size() <= 12);
    EXPECT(answer.MessageType.size() <= 3);
    EXPECT(answer.MerchCategoryCode.size() <= 4);
    EXPECT(answer.MerchEngName.size() <= 40);

    std::string concealed = record;
    ConcealNWSBRecord(concealed);
    EXPECT(concealed.size() == record.size());
}
