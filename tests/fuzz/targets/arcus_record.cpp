// The record that the terminal's library fills: every field is read up to its first zero byte, or to its end when
// the library left none.
#include <cstring>

#include "ActiveX/ArcusProtocol/untArcusRecord.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    TArcusRecord record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    TArcusAnswer answer;
    ReadArcusAnswer(record, "12345", answer);
    EXPECT(ArcusMessage(record).size() <= sizeof record.Message);
    EXPECT(answer.AuthCode.size() <= sizeof record.AuthCode);
    EXPECT(answer.ResponseCode.size() <= sizeof record.ResponseCode);
    EXPECT(answer.CardType.size() <= sizeof record.CardType);
    EXPECT(answer.Date.size() <= sizeof record.Date && answer.Time.size() <= sizeof record.Time);
    EXPECT(answer.TerminalID.size() <= sizeof record.TerminalID);
    EXPECT(answer.CardNumber.size() <= sizeof record.CardNumber);
    EXPECT(answer.ReferenceNumber.size() <= sizeof record.Reference + 6);
}
