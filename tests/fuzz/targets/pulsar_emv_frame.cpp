// A message of the PULSAR EMV server as the link gathers it from the pieces in which TCP hands it over, then checks
// and reads it. The first byte of the input gives the size of the pieces.
#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVFrame.h"
#include "ActiveX/base/untPulsarMessages.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    if (bytes.empty()) return;
    const size_t pieceSize = static_cast<std::uint8_t>(bytes[0]) % 16 + 1;
    const std::string_view stream = bytes.substr(1);

    TPulsarFrameReader frame;
    size_t position = 0;
    while (position < stream.size() && frame.Missing() > 0) {
        const std::string_view piece = stream.substr(position, pieceSize);
        const size_t missing = frame.Missing();
        const size_t taken = frame.Take(piece);
        EXPECT(taken == std::min(missing, piece.size()) || frame.LengthKnown());
        EXPECT(taken <= piece.size());
        position += taken;
        if (taken == 0) break;
    }
    // Never more than its start, L, the fields and the CRC.
    EXPECT(frame.Message().size() <= 3 + 0xFFFF + 2);
    EXPECT(frame.Message() == stream.substr(0, frame.Message().size()));
    if (frame.Missing() > 0) return;
    const std::string& message = frame.Message();
    const size_t length = static_cast<std::uint8_t>(message[1]) | static_cast<std::uint8_t>(message[2]) << 8;
    EXPECT(message.size() == 5 + length);
    if (!Parses([&] { CheckPulsarCrc(message); })) return;
    if (Parses([&] { ReadPulsarAnswer(message); })) {
        const TPulsarAnswer answer = ReadPulsarAnswer(message);
        EXPECT(answer.HostText.size() + answer.SlipFields.size() <= message.size());
    }
}
