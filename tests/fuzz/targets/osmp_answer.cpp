// The answer record of the OSMP terminal program.
#include "ActiveX/OSMPProtocol/untOSMPExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const TOSMPAnswer answer = ReadAnswerRecord(std::string(bytes));
    EXPECT(answer.AuthCode.size() <= 40);
    EXPECT(answer.ErrorText.size() <= 16);
    EXPECT(answer.TerminalID.size() <= 8);
    EXPECT(answer.FieldB.size() <= 17);
    EXPECT(answer.ResponseCode.size() <= 2);
    size_t identity = 0;
    for (const TIdentityField& field : OSMPIdentity(bytes)) identity += field.Value.size();
    EXPECT(identity <= 4 + 1 + 12 + 3);
}
