// The answer record of an ABG-compatible client, and the copy of it that the log gets.
#include "ActiveX/exchange/untABGExchFile.h"
#include "tests/fuzz/Fuzz.h"

// Gives the whole input, of any length, to the parser, the identity reader and the concealer in
// turn. None of them runs inside Parses, so an exception from any of them is reported as a fault.
FUZZ_TARGET(bytes) {
    const std::string record(bytes);
    const TABGResponse answer = ParseABGResponse(record);
    EXPECT(answer.ResponseCode.size() <= 1);
    EXPECT(answer.CardNumber.size() <= 19);
    EXPECT(answer.AuthCode.size() <= 9);
    EXPECT(answer.AnswerText.size() <= 16);
    EXPECT(answer.CardType.size() <= 2);
    EXPECT(answer.TerminalID.size() <= 8);
    EXPECT(answer.MerchNumber.size() <= 15);
    EXPECT(answer.CancellationKey.size() <= 4 + 9 + 6 + 6 + 3);

    const TIdentity identity = ABGIdentity(record);
    // The count is tested first, so a wrong one fails before the indexing.
    EXPECT(identity.size() == 3 && identity[0].Value.size() <= 1 && identity[1].Value.size() <= 12 &&
           identity[2].Value.size() <= 3);

    std::string concealed = record;
    ConcealABGRecord(concealed);
    EXPECT(concealed.size() == record.size());
}
