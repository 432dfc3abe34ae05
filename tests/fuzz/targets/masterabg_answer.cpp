// What the Master-Bank client answers to a payment: its record and its tagged message.
#include "ActiveX/MasterABGProtocol/untMasterABGExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string record(bytes.substr(0, kABGRecordSize));
    const TMasterPaymentResponse answer = ParseMasterPaymentResponse(record);
    EXPECT(answer.AuthCode.size() <= 9);
    EXPECT(answer.AnswerText.size() <= 16);
    EXPECT(answer.ResponseCode.size() <= 1);
    EXPECT(answer.Session.size() <= 20);
    EXPECT(MasterCardReference(record).size() <= 12);

    const std::string message(bytes);
    const TSiriusAnswer sirius = ParseSiriusMessage(message);
    for (const auto* field : {&sirius.AccountNumber, &sirius.PhoneNumber, &sirius.Session, &sirius.EsppCode}) {
        EXPECT(!field->has_value() || (*field)->size() < message.size());
        EXPECT(!field->has_value() || (*field)->find(kSiriusSeparator) == std::string::npos);
    }
}
