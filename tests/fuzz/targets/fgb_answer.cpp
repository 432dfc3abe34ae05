// The answer line of the Byurokrat client: fields separated by ";".
#include "ActiveX/FGBProtocol/untFGBExchFile.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    TFGBAnswer answer;
    if (!Parses([&] { answer = ParseFGBAnswer(std::string(bytes)); })) return;
    // Each is a field of the line, and holds no separator and no line break.
    for (const std::string* field : {&answer.AuthCode, &answer.ReferenceNumber}) {
        EXPECT(field->size() <= bytes.size());
        EXPECT(field->find_first_of(";\r\n") == std::string::npos);
    }
    EXPECT(answer.ResponseCode.size() <= 11);
    EXPECT(answer.Failed || answer.ResponseCode == "0");
}
