#include "ActiveX/UCSProtocol/untUCSPackets.h"

#include <algorithm>
#include <optional>

#include "ActiveX/base/FixedFieldUtils.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Text.h"

namespace {

constexpr char kEsc = 27;
constexpr size_t kTextFieldsStart = 59;

std::string Part(const std::string& data, size_t at, size_t length = std::string::npos) {
    return at < data.size() ? data.substr(at, length) : "";
}

std::optional<int> Number(const std::string& data, size_t at, size_t length) {
    const std::string digits = Part(data, at, length);
    if (digits.size() != length || !std::ranges::all_of(digits, IsDigit)) return std::nullopt;
    return std::stoi(digits);
}

// Where a text field of the packet lies: from `Start`, `Length` characters.
struct TSpan {
    size_t Start = 0;
    size_t Length = 0;
};

// The four texts after the fixed fields, each ended by ESC; a field without one is empty and takes a character.
// The card's details are the exception: without their ESC they run to the end, so that the card is masked where it
// stands and no later field carries it.
struct TTextFields {
    TSpan Fields[4];
    size_t Rest = 0;
};

constexpr size_t kCardDetails = 1;

TTextFields FindTextFields(const std::string& data) {
    TTextFields found;
    size_t at = kTextFieldsStart;
    for (size_t index = 0; index < std::size(found.Fields); ++index) {
        TSpan& field = found.Fields[index];
        const size_t end = at < data.size() ? data.find(kEsc, at) : std::string::npos;
        if (end != std::string::npos) {
            field = {at, end - at};
            at = end + 1;
        } else if (index == kCardDetails && at < data.size()) {
            field = {at, data.size() - at};
            at = data.size();
        } else {
            field = {at, 0};
            ++at;
        }
    }
    found.Rest = at;
    return found;
}

std::string Text(const std::string& data, const TSpan& span) {
    return Part(data, span.Start, span.Length);
}

std::string MaskedCard(const std::string& cardDetails) {
    return MaskCardNumber(cardDetails.substr(0, cardDetails.find('=')));
}

}  // namespace

TUCSCommand ReadUCSPacket(std::string_view buffer) {
    constexpr size_t kTIDStart = 2, kTIDLength = 10, kLengthStart = 12, kDataStart = 14;
    const auto field = [&](size_t at, size_t length) {
        return at < buffer.size() ? CharArrayToStr(buffer.substr(at, length)) : std::string();
    };
    TUCSCommand packet{
        .PacketClass = buffer.size() > 0 ? buffer[0] : '\0',
        .PacketCode = buffer.size() > 1 ? buffer[1] : '\0',
        .TID = field(kTIDStart, kTIDLength),
        .DataLength = buffer.size() > kLengthStart ? HexPairsToInt(buffer.substr(kLengthStart, 2)) : 0,
    };
    packet.Data = field(kDataStart, packet.DataLength);
    return packet;
}

TUCSAuthorisationResponseData ParseUCSAuthorisation(const std::string& data) {
    const TDateTime now = Now();
    const auto date = [&]() -> std::optional<TDateTime> {
        const auto year = Number(data, 16, 4), month = Number(data, 20, 2), day = Number(data, 22, 2);
        if (!year || !month || !day) return std::nullopt;
        return TryEncodeDate(*year, *month, *day);
    }();
    const auto time = [&]() -> std::optional<TDateTime> {
        const auto hour = Number(data, 24, 2), minute = Number(data, 26, 2), second = Number(data, 28, 2);
        if (!hour || !minute || !second) return std::nullopt;
        return TryEncodeTime(*hour, *minute, *second);
    }();
    const TTextFields texts = FindTextFields(data);
    return {
        .OpType = data.empty() ? '\0' : data[0],
        .TransSum = Part(data, 1, 12),
        .TransCurrency = Part(data, 13, 3),
        .Date = DateToStr(date.value_or(now)),
        .Time = TimeToStr(time.value_or(now)),
        .MerchantID = Part(data, 30, 15),
        .UniqueRef = Part(data, 45, 12),
        .ResponseCode = Part(data, 57, 2),
        .ConfirmCode = Text(data, texts.Fields[0]),
        .CardDetails = Text(data, texts.Fields[1]),
        .CardType = Text(data, texts.Fields[2]),
        .Message = Text(data, texts.Fields[3]),
        .AdditionalData = Part(data, texts.Rest),
    };
}

std::string UCSAuthorisationForLog(const std::string& data) {
    const TSpan card = FindTextFields(data).Fields[1];
    if (card.Start >= data.size()) return data;
    return data.substr(0, card.Start) + MaskedCard(Text(data, card)) + Part(data, card.Start + card.Length);
}

std::string UCSAuthorisationFieldsForLog(const TUCSAuthorisationResponseData& data) {
    return std::string("{OpType: ") + data.OpType + "; TransSum: " + data.TransSum +
           "; TransCurrency: " + data.TransCurrency + "; Date: " + data.Date + "; Time: " + data.Time +
           "; MerchantID: " + data.MerchantID + "; UniqueRef: " + data.UniqueRef +
           "; ResponseCode: " + data.ResponseCode + "; ConfirmCode: " + data.ConfirmCode +
           "; CardDetails: " + MaskedCard(data.CardDetails) + "; CardType: " + data.CardType +
           "; Message: " + data.Message + "; AdditionalData: " + data.AdditionalData;
}
