#include "ActiveX/base/untTlv.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "ActiveX/base/FixedFieldUtils.h"

std::string TlvLengthToBytes(size_t length) {
    if (length > UINT16_MAX) throw std::range_error("Число вне допустимого диапазона");
    return IntToBytes(length, kTlvLengthSize);
}

size_t TlvLengthFromBytes(std::string_view bytes) {
    return static_cast<std::uint8_t>(bytes.at(0)) | static_cast<std::uint8_t>(bytes.at(1)) << 8;
}

void AddTlvField(TExchFile& writer, std::uint8_t tag, size_t length, std::string_view value) {
    writer.WriteBuf(static_cast<char>(tag) + TlvLengthToBytes(length));
    writer.WriteStr(value, length);
}

void AddTlvString(TExchFile& writer, std::uint8_t tag, size_t maxLength, std::string_view value) {
    AddTlvField(writer, tag, std::min(value.size(), maxLength), value);
}

namespace {

// Takes the field at the start of `bytes`; nothing when it reaches beyond the end.
std::optional<TTlvField> TakeField(std::string_view& bytes, size_t lengthSize) {
    const size_t headerSize = 1 + lengthSize;
    if (bytes.size() < headerSize) return std::nullopt;
    const size_t length =
        lengthSize == kTlvLengthSize ? TlvLengthFromBytes(bytes.substr(1)) : static_cast<std::uint8_t>(bytes[1]);
    if (bytes.size() - headerSize < length) return std::nullopt;
    TTlvField field{static_cast<std::uint8_t>(bytes.front()), std::string(bytes.substr(headerSize, length))};
    bytes.remove_prefix(headerSize + length);
    return field;
}

}  // namespace

std::optional<std::vector<TTlvField>> ParseTlvFields(std::string_view bytes) {
    std::vector<TTlvField> fields;
    while (!bytes.empty()) {
        std::optional<TTlvField> field = TakeField(bytes, kTlvLengthSize);
        if (!field) return std::nullopt;
        fields.push_back(std::move(*field));
    }
    return fields;
}

std::string FindTlvTag(std::string_view bytes, std::uint8_t tag) {
    while (std::optional<TTlvField> field = TakeField(bytes, 1)) {
        if (field->Tag == tag) return field->Value;
    }
    return {};
}

std::uint16_t Crc16Msb(std::string_view bytes) {
    constexpr std::uint16_t kPolynomial = 0x8005;
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte << 8;
        for (int bit = 0; bit < 8; ++bit) crc = crc << 1 ^ (crc & 0x8000 ? kPolynomial : 0);
    }
    return std::rotl(crc, 8);
}
