// The frames of both PIN pads as they come off the line. The drivers hand in their ports' reads, which throw when the
// line fails or falls silent, so that what is made of the bytes is apart from how they arrive.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// PINpad 1000: the check byte that follows the closing character.
char PadLRC(std::string_view data, char closing);
// PINpad 1000: the rest of a frame that has begun, up to `closing`, and its LRC; nothing when that is wrong. Data
// longer than any that a pad sends fails with `overlongText`.
std::optional<std::string> ReadPadFrameData(const std::function<char()>& readByte, char closing,
                                            const char* overlongText);
// PINpad 1000: the data of a card's chain of blocks. A broken chain fails with `badCardText`.
std::string JoinCardBlocks(std::string_view chain, const char* badCardText);

// SC5000: the fields of a frame of a byte, a length and a CRC. `read` gives exactly as many bytes as asked.
std::string ReadSC5000Frame(const std::function<std::string(size_t count)>& read);
