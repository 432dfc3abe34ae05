// The texts of Gazprombank's gate library: its answer, its result and its receipt.
#include <algorithm>

#include "ActiveX/GPNProtocol/untGPNAnswer.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const TGPNAnswer answer = SplitGPNAnswer(bytes);
    EXPECT(answer.Code.find(' ') == std::string::npos);
    EXPECT(answer.Message.find('\'') == std::string::npos);
    EXPECT(answer.Code.size() + answer.Message.size() <= bytes.size());

    const TGPNAuthorization result = ReadGPNResult(bytes);
    for (const std::string* field :
         {&result.TerminalID, &result.MessageType, &result.CardNumber, &result.ResponseCode, &result.AuthCode}) {
        EXPECT(field->size() <= bytes.size());
        EXPECT(field->find(',') == std::string::npos);
    }
    EXPECT(!result.TransDate.empty() && !result.TransTime.empty());

    const std::string receipt = GPNReceiptText(bytes);
    for (size_t i = 0; i < receipt.size(); ++i) EXPECT(receipt[i] != '\n' || (i > 0 && receipt[i - 1] == '\r'));
    EXPECT(receipt.size() <= 2 * bytes.size());
}
