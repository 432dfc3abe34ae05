// The micro-module's answer packets, and the data of its authorisation packet.
#include "ActiveX/UCSProtocol/untUCSPackets.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const TUCSCommand packet = ReadUCSPacket(bytes);
    EXPECT(packet.TID.size() <= 10);
    EXPECT(packet.DataLength >= 0 && packet.DataLength <= 0xFF);
    EXPECT(packet.Data.size() <= static_cast<size_t>(packet.DataLength));

    const TUCSAuthorisationResponseData data = ParseUCSAuthorisation(std::string(bytes));
    EXPECT(data.TransSum.size() <= 12);
    EXPECT(data.TransCurrency.size() <= 3);
    EXPECT(data.MerchantID.size() <= 15);
    EXPECT(data.UniqueRef.size() <= 12);
    EXPECT(data.ResponseCode.size() <= 2);
    EXPECT(!data.Date.empty() && !data.Time.empty());
    UCSAuthorisationFieldsForLog(data);
    UCSAuthorisationForLog(std::string(bytes));
}
