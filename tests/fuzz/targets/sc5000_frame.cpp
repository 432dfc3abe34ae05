// What an SC5000 sends: a frame of a byte, a length, tag-length-value fields and a CRC.
#include "ActiveX/base/untTlv.h"
#include "ActiveX/pinpad/untPINPadFrames.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    TLine line(bytes);
    Parses([&] {
        const std::string fields = ReadSC5000Frame([&](size_t count) { return line.Bytes(count); });
        EXPECT(fields.size() + 5 <= bytes.size());
        if (const auto parsed = ParseTlvFields(fields)) {
            for (const auto& [tag, value] : *parsed) EXPECT(value.size() <= fields.size());
        }
    });
}
