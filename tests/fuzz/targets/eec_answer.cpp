// The answers of the Elcom client to the check and to the confirmation: fixed-width fields at the file's start.
#include "ActiveX/EECProtocol/untEECExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const std::string record(bytes.substr(0, kEECCheckAnswerSize));
    const TEECAnswer check = ParseEECCheckAnswer(record);
    EXPECT(check.Code.size() <= 2);
    EXPECT(check.PaymentNumber.size() <= 8);
    EXPECT(check.TransactionNumber.size() <= 20);
    EXPECT(check.Account.size() <= 11);
    EXPECT(check.ProviderName.size() <= 30);

    const TEECAnswer confirmation = ParseEECConfirmAnswer(record.substr(0, kEECConfirmAnswerSize), bytes.size());
    EXPECT(confirmation.Code.size() <= 2);
    EXPECT(confirmation.TransactionNumber.size() <= 20);
    EXPECT(bytes.size() >= kEECConfirmAnswerSize || confirmation.TransactionNumber.empty());
}
