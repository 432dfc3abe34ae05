// What a PINpad 1000 sends: an answer's frame, or the frame of a card's blocks.
#include "ActiveX/pinpad/untPINPadFrames.h"
#include "ActiveX/pinpad/untPINPadWire.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    if (bytes.empty()) return;
    TLine line(bytes.substr(1));
    const char closing = bytes[0] == kSI ? kSO : kETX;
    Parses([&] {
        const auto data = ReadPadFrameData([&] { return line.Byte(); }, closing, "too long");
        if (!data) return;
        EXPECT(data->size() <= 1024);
        if (closing == kSO && data->size() >= 3) EXPECT(JoinCardBlocks(*data, "bad card").size() <= data->size());
    });
}
