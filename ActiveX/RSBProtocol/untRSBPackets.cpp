#include "ActiveX/RSBProtocol/untRSBPackets.h"

#include <functional>
#include <numeric>

#include "ActiveX/base/FixedFieldUtils.h"
#include "common/rtl/Format.h"

namespace {

constexpr size_t kFieldWidth = 8;
constexpr size_t kResultIndex = 44;
constexpr char kAmountTag = '\x81';
constexpr std::string_view kResponseCodeTag = "\x1F\x3E\x02";
constexpr char kAuthCodeTag = '\x89';

std::string LeftInZeros(std::string_view text) {
    std::string field(text.substr(0, kFieldWidth));
    field.resize(kFieldWidth, '\0');
    return field;
}

std::string RightInBlanks(std::string_view text) {
    const std::string_view cut = text.substr(0, kFieldWidth);
    return std::string(kFieldWidth - cut.size(), ' ') + std::string(cut);
}

std::string ResultText(int result) {
    switch (result) {
        case 1: return "Транзакция одобрена";
        case 2: return "Транзакция отклонена";
        case 3: return "Неизвестное поле";
        case 4: return "Неверное значение поля";
        case 5: return "Попытка отменить не последнюю операцию";
        case 6: return "Не найдено обязательное поле";
        case 7: return "Неверная операция";
        case 8: return "Неверный ID терминала";
        default: return Format("Неизвестная ошибка: %d", result);
    }
}

}  // namespace

char RSBCheckByte(std::string_view packet) {
    const std::string_view checked = packet.substr(1);
    return std::accumulate(checked.begin(), checked.end(), '\0', std::bit_xor<char>());
}

std::string BuildRSBRequest(const TRSBRequest& request) {
    std::string data(1, static_cast<char>(request.Operation));
    data += LeftInZeros(std::to_string(request.MsgNumber));
    data += RightInBlanks(request.MerchNumber);
    data += LeftInZeros(request.TerminalID);
    data += LeftInZeros("30") + LeftInZeros("30");
    data += '\0';
    data += kAmountTag;
    data += '\x04';
    data += IntToBytes(request.Kopecks, 4);

    const size_t length = 3 + data.size();
    std::string packet{kRSBSTX, static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    packet += data;
    return packet + RSBCheckByte(packet);
}

TRSBAnswer ParseRSBAnswer(std::string_view packet) {
    TRSBAnswer answer;
    if (packet.size() <= kResultIndex) return answer;
    answer.Result = static_cast<std::uint8_t>(packet[kResultIndex]);
    answer.ResultText = ResultText(answer.Result);
    // The check byte ends the fields.
    const std::string_view fields = packet.substr(0, packet.size() - 1);
    for (size_t i = kResultIndex + 1; i < fields.size();) {
        if (fields.substr(i, kResponseCodeTag.size()) == kResponseCodeTag) {
            if (fields.size() - i < 5) break;
            const int code = static_cast<std::uint8_t>(fields[i + 3]) | static_cast<std::uint8_t>(fields[i + 4]) << 8;
            answer.ResponseCode = std::to_string(code);
            i += 5;
        } else if (fields[i] == kAuthCodeTag) {
            if (fields.size() - i < 2) break;
            const size_t length = static_cast<std::uint8_t>(fields[i + 1]);
            if (fields.size() - i - 2 < length) break;
            answer.AuthCode = std::string(fields.substr(i + 2, length));
            i += length + 2;
        } else {
            ++i;
        }
    }
    return answer;
}
