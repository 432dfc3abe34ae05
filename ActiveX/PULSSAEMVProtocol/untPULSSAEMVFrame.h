// One message of the PULSAR server as it comes over TCP, in pieces: three bytes of start and length L first, then as
// many more as L asks for, the CRC's two among them.
#pragma once

#include <string>
#include <string_view>

class TPulsarFrameReader {
public:
    // How many bytes the message still lacks; none once it is whole.
    size_t Missing() const;
    // Takes from `piece` what the message still lacks, and no more; returns how much it took.
    size_t Take(std::string_view piece);
    // Known once the first three bytes are in.
    bool LengthKnown() const { return message_.size() >= kHeaderSize; }
    const std::string& Message() const { return message_; }

private:
    static constexpr size_t kHeaderSize = 3;

    std::string message_;
};
