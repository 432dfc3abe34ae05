// The tracks that a host passes in DataTracks, read by the device's format.
#include "ActiveX/base/untFieldValues.h"
#include "tests/fuzz/Fuzz.h"

FUZZ_TARGET(bytes) {
    // The first eight bytes are the format when the first says so, as a device's own may be any eight.
    const bool ownFormat = !bytes.empty() && bytes[0] == '%' && bytes.size() >= 8;
    const std::string_view format = ownFormat ? bytes.substr(0, 8) : "%^^?;?+?";
    const std::string_view tracks = ownFormat ? bytes.substr(8) : bytes;
    Parses([&] {
        const std::string track2 = ExtractTrack2(tracks, format);
        EXPECT(track2.size() <= tracks.size());
        const TTrack2 split = SplitTrack2(track2);
        EXPECT(split.CardNumber.size() <= track2.size());
    });
}
