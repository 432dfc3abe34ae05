// The answer text of the UNICOMM client, and the copy of it that PathDB gets.
#include "ActiveX/UNICOMMProtocol/untUNICOMMExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string text(bytes);
    const TUNICOMMAnswer answer = ParseUNICOMMAnswer(text);
    EXPECT(answer.CardNumber.size() <= 23);
    EXPECT(answer.AuthCode.size() <= 6);
    EXPECT(answer.ResponseCode.size() <= 4);
    EXPECT(answer.Message.size() <= 80);
    EXPECT(answer.TransDate.size() <= 10);
    EXPECT(answer.TransTime.size() <= 8);
    for (const TIdentityField& field : UNICOMMIdentity(text)) EXPECT(field.Value.size() <= 8);

    std::string concealed = text;
    ConcealUNICOMMMessage(concealed);
    EXPECT(concealed.size() == text.size());
}
