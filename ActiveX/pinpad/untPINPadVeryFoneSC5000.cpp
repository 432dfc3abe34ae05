#include "ActiveX/pinpad/untPINPadVeryFoneSC5000.h"

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untTlv.h"
#include "ActiveX/pinpad/untPINPadFrames.h"
#include "ActiveX/pinpad/untPINPadWire.h"
#include "common/rtl/Exceptions.h"
#include "common/rtl/Text.h"

namespace {

constexpr int kAnswerTimeoutMs = 2000;
constexpr size_t kCrcSize = 2;

constexpr std::uint8_t kTagFirstText = 0x12;
constexpr std::uint8_t kTagAnswerText = 0x43;
constexpr std::uint8_t kTagSecondText = 0x46;
constexpr std::uint8_t kTagRequestNumber = 0x4B;

std::string CrcOf(std::string_view frame) {
    return IntToBytes(Crc16Msb(frame), kCrcSize);
}

}  // namespace

void TPINPadVeryFoneSC5000::Open(const TPINPadSC5000Params& settings) {
    settings.ApplyTo(port_);
    port_.Open(false);
}

TPINPadVeryFoneSC5000::TAnswer TPINPadVeryFoneSC5000::Exchange(std::string_view firstText, int number,
                                                               std::string_view secondText) {
    port_.WriteExact(BuildRequest(firstText, secondText, number));
    port_.SetReadTimeout(kAnswerTimeoutMs);
    if (Read(1).front() != kACK) throw EAbort();
    const auto fields = ParseTlvFields(ReceiveFrame());
    if (!fields) throw EAbort();

    TAnswer answer{.SecondText = std::string(secondText)};
    for (const auto& [tag, value] : *fields) {
        if (tag == kTagAnswerText) answer.Text = TrimRight(value);
        if (tag == kTagSecondText) answer.SecondText = TrimRight(value);
    }
    port_.WriteExact({&kACK, 1});
    return answer;
}

std::string TPINPadVeryFoneSC5000::BuildRequest(std::string_view firstText, std::string_view secondText, int number) {
    TExchFile writer;
    const auto add = [&](std::uint8_t tag, std::string_view value) { AddTlvField(writer, tag, value.size(), value); };
    add(kTagFirstText, firstText);
    add(0x19, "70");
    add(0x38, "11");
    add(kTagSecondText, secondText);
    add(kTagRequestNumber, std::to_string(number));

    const std::string fields = writer.Done();
    const std::string frame = kSTX + TlvLengthToBytes(fields.size()) + fields;
    return frame + CrcOf(frame);
}

std::string TPINPadVeryFoneSC5000::Read(size_t count) {
    std::string bytes = port_.Read(count);
    if (bytes.size() < count) throw EAbort();
    return bytes;
}

std::string TPINPadVeryFoneSC5000::ReceiveFrame() {
    return ReadSC5000Frame([this](size_t count) { return Read(count); });
}
