#include "ActiveX/pinpad/untPINPadFrames.h"

#include <functional>
#include <numeric>
#include <stdexcept>

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untTlv.h"

namespace {

constexpr size_t kLongestFrame = 1024;
constexpr size_t kCrcSize = 2;

}  // namespace

char PadLRC(std::string_view data, char closing) {
    return std::accumulate(data.begin(), data.end(), closing, std::bit_xor<char>());
}

std::optional<std::string> ReadPadFrameData(const std::function<char()>& readByte, char closing,
                                            const char* overlongText) {
    std::string data;
    for (char byte = readByte(); byte != closing; byte = readByte()) {
        if (data.size() == kLongestFrame) throw std::runtime_error(overlongText);
        data += byte;
    }
    if (readByte() != PadLRC(data, closing)) return std::nullopt;
    return data;
}

// A block is a length byte that counts itself, the data, and one more byte that means nothing to us.
std::string JoinCardBlocks(std::string_view chain, const char* badCardText) {
    std::string data;
    for (size_t position = 0; position < chain.size();) {
        const size_t length = static_cast<unsigned char>(chain[position]);
        if (length == 0 || position + length > chain.size()) throw std::runtime_error(badCardText);
        data += chain.substr(position + 1, length - 1);
        position += length + 1;
    }
    return data;
}

std::string ReadSC5000Frame(const std::function<std::string(size_t count)>& read) {
    const std::string header = read(1 + kTlvLengthSize);
    const size_t length = TlvLengthFromBytes(header.substr(1));
    const std::string rest = read(length + kCrcSize);
    std::string fields = rest.substr(0, length);
    if (!rest.ends_with(IntToBytes(Crc16Msb(header + fields), kCrcSize))) {
        throw std::runtime_error("Неверная контрольная сумма в файле");
    }
    return fields;
}
