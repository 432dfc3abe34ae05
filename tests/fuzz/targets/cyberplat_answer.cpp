// The text of a gateway's answer of NAME=VALUE lines, with the fields that CyberPlat's payment steps read.
#include "ActiveX/base/untMessageFields.h"
#include "common/rtl/Numbers.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    for (const char* name :
         {"ERROR", "ERRMSG", "RESULT", "DATE", "TransID", "Account", "AuthCode", "OpName", "AddInfo"}) {
        const auto value = GetAnswerField(bytes, name);
        if (!value) continue;
        EXPECT(value->size() + std::string_view(name).size() + 3 <= bytes.size());
        EXPECT(value->find("\r\n") == std::string::npos);
        TryStrToInt(*value);
    }
}
