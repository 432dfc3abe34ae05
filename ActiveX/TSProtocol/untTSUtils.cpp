#include "ActiveX/TSProtocol/untTSUtils.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ActiveX/base/untErrors.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

enum class TTag : unsigned {
    MessageType = 1,
    TerminalNumber = 2,
    DocumentNumber = 3,
    Amount = 4,
    Track2 = 6,
    CardNumber = 9,
    CardExpiry = 10,
    EarlierReference = 11,
    EarlierAuthCode = 12,
    MerchantID = 17,
    ServiceFunction = 26,
    Currency = 27,

    ReplyMessageType = 0x81,
    ReplyDocumentNumber = 0x83,
    ReplyTrack2 = 0x86,
    ReplyCardNumber = 0x89,
    ReplyCardExpiry = 0x8A,
    HostReference = 0x8B,
    AuthCode = 0x8C,
    Date = 0x8D,
    Time = 0x8E,
    MerchNumber = 0x90,
    ResponseCode = 0x9B,
    ReceiptText = 0x9C,
    TerminalID = 0x9D,
    Approval = 0xA1,
};

// The receipt is among them because the host decides how much of the card's number it prints.
constexpr TTag kSecretTags[] = {TTag::Track2,          TTag::CardNumber,      TTag::CardExpiry, TTag::ReplyTrack2,
                                TTag::ReplyCardNumber, TTag::ReplyCardExpiry, TTag::ReceiptText};

constexpr unsigned kLongTagBits = 0x1F;
constexpr size_t kLongestShortValue = 126;
constexpr unsigned char kLongLengthBit = 0x80;
constexpr unsigned char kOneLengthByte = 0x81;
constexpr unsigned char kTwoLengthBytes = 0x82;
constexpr int kDocumentNumberWidth = 10;
constexpr char kCloseDayFunction[] = "\x02";

void AddTSField(std::string& body, TTag tag, std::string_view value) {
    body += static_cast<char>(tag);
    if (value.size() <= kLongestShortValue) {
        body += static_cast<char>(value.size());
    } else {
        body += static_cast<char>(kTwoLengthBytes) + TSLengthBytes(value.size());
    }
    body += value;
}

std::string TSZeroPad(const std::string& value, int width) {
    return PadLeft(value, '0', width);
}

void AddUnlessEmpty(std::string& body, TTag tag, const std::string& value, int width) {
    if (!value.empty()) AddTSField(body, tag, TSZeroPad(value, width));
}

std::string TrackDigits(std::string track) {
    std::erase_if(track, [](char ch) { return !IsDigit(ch) && ch != '='; });
    return track;
}

std::string TSMessageKind(TTransType type) {
    switch (type) {
        case TTransType::Sale: return "PUR";
        case TTransType::Refund: return "REF";
        case TTransType::Void: return "VOI";
        default: throw EErrorDrv(kResultNotSupported);
    }
}

TTSRequest BuildTSHeader(const std::string& messageType, const TTSHeader& header) {
    std::string body;
    AddTSField(body, TTag::MessageType, messageType);
    AddTSField(body, TTag::TerminalNumber, TSZeroPad(std::to_string(header.TerminalNumber), 2));
    AddUnlessEmpty(body, TTag::MerchantID, header.MerchantID, 2);
    AddTSField(body, TTag::DocumentNumber, TSZeroPad(header.DocumentNumber, kDocumentNumberWidth));
    return {.Body = body, .MessageType = messageType};
}

struct TField {
    TTag Tag;
    size_t Start;
    size_t Length;
};

// Nothing when a field runs past the end. A last byte that is too short to be a field is left over.
std::optional<std::vector<TField>> SplitFields(std::string_view body) {
    size_t position = 0;
    const auto take = [&](size_t count) {
        const size_t value = TSBytesValue(body.substr(std::min(position, body.size()), count));
        position += count;
        return value;
    };

    std::vector<TField> fields;
    while (position + 2 <= body.size()) {
        size_t tag = take(1);
        if ((tag & kLongTagBits) == kLongTagBits) tag = tag << 8 | take(1);
        size_t length = take(1);
        if (length & kLongLengthBit) length = take(length == kOneLengthByte ? 1 : 2);
        fields.push_back({static_cast<TTag>(tag), position, length});
        position += length;
    }
    if (position > body.size()) return std::nullopt;
    return fields;
}

int TwoDigits(std::string_view text, size_t start, int otherwise) {
    return TryStrToInt(text.substr(std::min(start, text.size()), 2)).value_or(otherwise);
}

// Only the month and the day count; the year is the one that brings them nearest to today.
TDateTime TSReplyDate(std::string_view text, const TDateTime& today) {
    const auto distance = [&](const TDateTime& date) { return std::chrono::abs(date.Days() - today.Days()); };
    std::optional<TDateTime> nearest;
    for (const int year : {today.Year, today.Year - 1, today.Year + 1}) {
        const auto date = TryEncodeDate(year, TwoDigits(text, 2, 1), TwoDigits(text, 4, 1));
        if (date && (!nearest || distance(*date) < distance(*nearest))) nearest = date;
    }
    return nearest.value_or(today);
}

TDateTime TSReplyTime(std::string_view text, const TDateTime& now) {
    return TryEncodeTime(TwoDigits(text, 0, 0), TwoDigits(text, 2, 0), 0).value_or(now);
}

}  // namespace

TTSRequest BuildTSAuthRequest(const TTSAuthorization& authorization) {
    TTSRequest request = BuildTSHeader(TSMessageKind(authorization.TransType), authorization.Header);
    request.DocumentNumber = StripLeadingZeros(TSZeroPad(authorization.Header.DocumentNumber, kDocumentNumberWidth));

    std::string& body = request.Body;
    if (authorization.TransType != TTransType::Sale) {
        AddUnlessEmpty(body, TTag::EarlierReference, authorization.EarlierReference, 6);
        AddUnlessEmpty(body, TTag::EarlierAuthCode, authorization.EarlierAuthCode, 6);
    }
    if (authorization.Amount > 0) AddTSField(body, TTag::Amount, TSZeroPad(std::to_string(authorization.Amount), 12));
    if (authorization.Track2) AddTSField(body, TTag::Track2, TrackDigits(*authorization.Track2));
    if (const auto& card = authorization.TypedCard) {
        AddTSField(body, TTag::CardNumber, card->Number);
        AddTSField(body, TTag::CardExpiry, FormatDateTime("mmyy", card->Expiry));
    }
    AddUnlessEmpty(body, TTag::Currency, authorization.Currency, 3);
    return request;
}

TTSRequest BuildTSServiceRequest(TTSHeader header) {
    header.DocumentNumber.clear();  // Sent as zeros.
    return BuildTSHeader("SRV", header);
}

TTSRequest BuildTSCloseRequest(const TTSHeader& header) {
    TTSRequest request = BuildTSHeader("SRV", header);
    AddTSField(request.Body, TTag::ServiceFunction, kCloseDayFunction);
    return request;
}

TTSRequest BuildTSJournalRequest(const TTSHeader& header) {
    return BuildTSHeader("JRN", header);
}

TTSReply ParseTSReply(std::string_view body, const TTSRequest& request, const TDateTime& now) {
    const auto fields = SplitFields(body);
    // Without a message, hosts get the common text of an unknown error.
    if (!fields) throw std::runtime_error("");

    TTSReply reply{.Date = now, .Time = now};
    for (const TField& field : *fields) {
        const std::string value(body.substr(field.Start, field.Length));
        switch (field.Tag) {
            case TTag::ReplyMessageType: reply.Mismatch |= value != request.MessageType; break;
            case TTag::ReplyDocumentNumber:
                reply.Mismatch |= request.DocumentNumber && StripLeadingZeros(value) != request.DocumentNumber;
                break;
            case TTag::ReplyCardNumber: reply.CardNumber = value; break;
            case TTag::HostReference: reply.HostReference = value; break;
            case TTag::AuthCode: reply.AuthCode = value; break;
            case TTag::Date: reply.Date = TSReplyDate(value, now); break;
            case TTag::Time: reply.Time = TSReplyTime(value, now); break;
            case TTag::MerchNumber: reply.MerchNumber = value; break;
            case TTag::ResponseCode: reply.ResponseCode = value; break;
            case TTag::ReceiptText: reply.ReceiptText = value; break;
            case TTag::TerminalID: reply.TerminalID = value; break;
            case TTag::Approval:
                if (value == "Y") reply.Approval = TTSApproval::Approved;
                if (value == "N") reply.Approval = TTSApproval::Declined;
                break;
            default: break;
        }
    }
    return reply;
}

std::optional<std::string> ConcealTSBody(std::string_view body) {
    const auto fields = SplitFields(body);
    if (!fields) return std::nullopt;
    std::string concealed(body);
    for (const TField& field : *fields) {
        if (std::ranges::count(kSecretTags, field.Tag)) concealed.replace(field.Start, field.Length, field.Length, '*');
    }
    return concealed;
}

std::string TSLengthBytes(size_t length) {
    if (length > UINT16_MAX) throw std::range_error("Число вне допустимого диапазона");
    return {static_cast<char>(length >> 8), static_cast<char>(length)};
}

size_t TSBytesValue(std::string_view bytes) {
    size_t value = 0;
    for (const unsigned char byte : bytes) value = value << 8 | byte;
    return value;
}
