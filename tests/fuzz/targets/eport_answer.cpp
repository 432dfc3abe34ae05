// An answer of the e-port service: the status line of its headers, and its "code=" and "cmsg=" lines. The bytes are
// split at their first blank line into headers and body.
#include "ActiveX/EPORTProtocol/untEPORTAnswer.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const size_t split = bytes.find("\r\n\r\n");
    const std::string_view headers = bytes.substr(0, split);
    const std::string_view body = split == bytes.npos ? std::string_view{} : bytes.substr(split + 4);
    const TEPORTAnswer answer = ParseEPORTAnswer(headers, body);
    EXPECT(answer.Status.size() <= headers.size());
    EXPECT(answer.CodeText.size() + answer.Message.size() <= body.size());
    for (const std::string* text : {&answer.Status, &answer.CodeText, &answer.Message}) {
        EXPECT(text->find("\r\n") == std::string::npos);
    }
}
