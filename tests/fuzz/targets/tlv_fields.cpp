// Fields of a tag byte, two bytes of length and a value.
#include "ActiveX/base/untTlv.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    const auto fields = ParseTlvFields(bytes);
    if (!fields) return;
    size_t total = 0;
    for (const TTlvField& field : *fields) {
        EXPECT(field.Value.size() <= 0xFFFF);
        total += 1 + kTlvLengthSize + field.Value.size();
    }
    EXPECT(total == bytes.size());
}
