#include "ActiveX/PULSSAEMVProtocol/untPULSSAEMVFrame.h"

#include <algorithm>

#include "ActiveX/base/untTlv.h"

namespace {

constexpr size_t kCrcSize = 2;

}  // namespace

size_t TPulsarFrameReader::Missing() const {
    if (!LengthKnown()) return kHeaderSize - message_.size();
    const size_t whole = kHeaderSize + TlvLengthFromBytes(std::string_view(message_).substr(1)) + kCrcSize;
    return whole - message_.size();
}

size_t TPulsarFrameReader::Take(std::string_view piece) {
    size_t taken = 0;
    // The header may come with the rest of the message in one piece.
    while (taken < piece.size() && Missing() > 0) {
        const size_t part = std::min(Missing(), piece.size() - taken);
        message_.append(piece.substr(taken, part));
        taken += part;
    }
    return taken;
}
