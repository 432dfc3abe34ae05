#include "ActiveX/base/untPulsarMessages.h"

#include <algorithm>
#include <stdexcept>

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "ActiveX/base/untTlv.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Numbers.h"

namespace {

constexpr char kSTX = 0x02;
constexpr char kSOH = 0x01;
constexpr size_t kHeaderSize = 3;
constexpr size_t kCrcSize = 2;
constexpr size_t kNoLimit = UINT16_MAX;
constexpr auto kRefund = static_cast<TTransType>(10);

enum Tag : std::uint8_t {
    kAmount = 0x00,
    kEarlierAmount = 0x01,
    kCurrency = 0x04,
    kMoment = 0x06,
    kCardEntry = 0x08,
    kPIN = 0x09,
    kCardNumber = 0x0A,
    kExpiry = 0x0B,
    kTrack2 = 0x0C,
    kAuthCode = 0x0D,
    kHostReference = 0x0E,
    kExtendedCode = 0x0F,
    kPINBlock = 0x10,
    kHostText = 0x13,
    kRequestMoment = 0x15,
    kHostMsgNumber = 0x17,
    kOpCode = 0x19,
    kMsgNumber = 0x1A,
    kTerminalID = 0x1B,
    kMerchNumber = 0x1C,
    kEarlierOpCode = 0x22,
    kMAC = 0x24,
    kStatus = 0x27,
    kSlipFields = 0x5A,
};

bool NamesEarlier(TTransType type) {
    return type == TTransType::Void || type == kRefund;
}

void AddIfNotEmpty(TExchFile& fields, std::uint8_t tag, std::string_view value) {
    if (!value.empty()) AddTlvString(fields, tag, kNoLimit, value);
}

// Only 0x20: a control character is part of the value.
std::string WithoutTrailingBlanks(std::string_view value) {
    return std::string(value.substr(0, value.find_last_not_of(' ') + 1));
}

std::string Frame(char start, std::string_view content) {
    std::string message = start + TlvLengthToBytes(content.size()) + std::string(content);
    return message + IntToBytes(Crc16Msb(message), kCrcSize);
}

}  // namespace

std::string PulsarOpCode(TTransType type) {
    switch (type) {
        case TTransType::Sale: return "1";
        case TTransType::Void: return "4";
        case kRefund: return "29";
        default: return "";
    }
}

std::string PulsarDateTimeText(const TDateTime& moment) {
    return FormatDateTime("yyyymmddhhnnss", moment);
}

std::string PulsarAmount(double sum) {
    return std::to_string(ToKopecks(sum));
}

TPulsarReference SplitPulsarReference(std::string_view text) {
    std::vector<std::string> parts = SplitByChars(text, ",");
    parts.resize(3);
    return {parts[0], parts[1], parts[2]};
}

std::string WritePulsarFileRequest(const TPulsarFileRequest& request) {
    const bool keyboard = IsKeyboardEntry(request.AuthorizationType);
    const bool earlier = NamesEarlier(request.TransType);
    const TPulsarReference reference = SplitPulsarReference(request.ReferenceNumber);

    TExchFile fields;
    AddTlvString(fields, kAmount, kNoLimit, PulsarAmount(request.Sum));
    if (earlier) AddIfNotEmpty(fields, kEarlierAmount, reference.Amount);
    AddTlvField(fields, kCurrency, 3, request.Currency);
    AddTlvString(fields, kCardEntry, 1, keyboard ? "1" : "2");
    AddTlvString(fields, kPIN, 1, IsPINIdentification(request.AuthorizationType) ? "1" : "0");
    if (keyboard) {
        AddTlvString(fields, kCardNumber, kNoLimit, request.CardNumber);
        AddTlvField(fields, kExpiry, 4, FormatDateTime("yymm", StrToDate(request.CardExpDate)));
    } else {
        AddTlvString(fields, kTrack2, kNoLimit, request.DataTrack2);
    }
    if (earlier) {
        AddIfNotEmpty(fields, kAuthCode, reference.AuthCode);
        AddIfNotEmpty(fields, kHostReference, reference.HostReference);
    }
    if (IsPINIdentification(request.AuthorizationType)) AddTlvField(fields, kPINBlock, 16, request.PINBlock);
    AddTlvField(fields, kRequestMoment, 14, PulsarDateTimeText(request.Moment));
    AddIfNotEmpty(fields, kOpCode, PulsarOpCode(request.TransType));
    AddTlvString(fields, kMsgNumber, kNoLimit, request.MsgNumber);
    AddTlvString(fields, kTerminalID, kNoLimit, request.TerminalID);
    AddIfNotEmpty(fields, kMerchNumber, request.MerchNumber);
    AddIfNotEmpty(fields, kMAC, request.MAC);
    return Frame(kSTX, fields.Done());
}

std::string BuildPulsarEmvRequest(const TPulsarEmvRequest& request) {
    const bool earlier = NamesEarlier(request.TransType);
    const bool cancellation = request.TransType == TTransType::Void;
    const TPulsarReference reference = SplitPulsarReference(request.ReferenceNumber);

    TExchFile service;
    AddTlvString(service, 1, 1, "1");
    AddTlvString(service, 2, 1, "0");
    const std::string serviceFields = service.Done();

    TExchFile fields;
    fields.WriteBuf(TlvLengthToBytes(serviceFields.size()) + serviceFields);
    AddTlvString(fields, kAmount, kNoLimit, PulsarAmount(request.Sum));
    if (cancellation) AddIfNotEmpty(fields, kEarlierAmount, reference.Amount);
    AddTlvField(fields, kCurrency, 3, request.Currency);
    AddTlvString(fields, kCardEntry, 1, "3");
    if (earlier && !reference.AuthCode.empty()) AddTlvString(fields, kAuthCode, 8, reference.AuthCode);
    if (earlier && !reference.HostReference.empty()) AddTlvField(fields, kHostReference, 12, reference.HostReference);
    AddTlvField(fields, kRequestMoment, 14, PulsarDateTimeText(request.Moment));
    AddTlvString(fields, kOpCode, 2, PulsarOpCode(request.TransType));
    AddIfNotEmpty(fields, kMsgNumber, request.MsgNumber);
    AddIfNotEmpty(fields, kTerminalID, request.TerminalID);
    AddIfNotEmpty(fields, kMerchNumber, request.MerchNumber);
    if (cancellation) AddIfNotEmpty(fields, kEarlierOpCode, request.EarlierOpCode);
    return Frame(kSOH, fields.Done());
}

std::string TPulsarAnswer::TransDate() const {
    return Moment ? DateToStr(*Moment) : "20000101";
}

std::string TPulsarAnswer::TransTime() const {
    return Moment ? TimeToStr(*Moment) : "000000";
}

std::string PulsarSlipMoment(std::string_view date, std::string_view time) {
    const auto datePart = [&]() -> std::string {
        if (const auto value = TryStrToDate(date)) return FormatDateTime("dd.mm.yy", *value);
        return date == "20000101" ? "01.01.00" : std::string(date);
    };
    const auto timePart = [&]() -> std::string {
        if (const auto value = TryStrToTime(time)) return FormatDateTime("hh:nn:ss", *value);
        return time == "000000" ? "00:00:00" : std::string(time);
    };
    return datePart() + ' ' + timePart();
}

void CheckPulsarCrc(std::string_view message) {
    if (message.size() < kCrcSize) throw std::runtime_error(kPulsarBadCrcText);
    const std::string_view body = message.substr(0, message.size() - kCrcSize);
    if (IntToBytes(Crc16Msb(body), kCrcSize) != message.substr(body.size())) {
        throw std::runtime_error(kPulsarBadCrcText);
    }
}

namespace {

// The fields between the header (and a service block's length) and the end that L gives.
std::vector<TTlvField> FieldsOf(std::string_view message) {
    if (message.size() < kHeaderSize + kCrcSize) throw std::runtime_error(kPulsarBadFrameText);
    const size_t length = TlvLengthFromBytes(message.substr(1));
    if (length > message.size() - kHeaderSize - kCrcSize) throw std::runtime_error(kPulsarBadFrameText);
    std::string_view content = message.substr(kHeaderSize, length);
    if (message.front() == kSOH) {
        if (content.size() < kTlvLengthSize) throw std::runtime_error(kPulsarBadFrameText);
        content.remove_prefix(kTlvLengthSize);
    }
    std::optional<std::vector<TTlvField>> fields = ParseTlvFields(content);
    if (!fields) throw std::runtime_error(kPulsarBadFrameText);
    return std::move(*fields);
}

}  // namespace

TPulsarAnswer ReadPulsarAnswer(std::string_view message) {
    TPulsarAnswer answer;
    for (const TTlvField& field : FieldsOf(message)) {
        const std::string value = WithoutTrailingBlanks(field.Value);
        switch (field.Tag) {
            case kAmount: answer.Amount = value; break;
            case kMoment: answer.Moment = MomentFromDigits("yyyymmddhhnnss", value); break;
            case kPIN: answer.Signature = TryStrToInt(value).value_or(0) == 0; break;
            case kCardNumber: answer.CardNumber = value; break;
            case kAuthCode: answer.AuthCode = value; break;
            case kHostReference: answer.HostReference = value; break;
            case kExtendedCode: answer.ExtendedCode = value; break;
            case kHostText: answer.HostText = value; break;
            case kHostMsgNumber: answer.MsgNumber = TryStrToInt(value).value_or(0); break;
            case kTerminalID: answer.TerminalID = value; break;
            case kMerchNumber: answer.MerchNumber = value; break;
            case kStatus:
                answer.ResponseCode = value;
                answer.Status = TryStrToInt(value).value_or(0);
                break;
            case kSlipFields: answer.SlipFields = value; break;
            default: break;
        }
    }
    return answer;
}

TIdentity PulsarIdentity(std::string_view message) {
    TIdentityField number{.Name = "номер сообщения", .Number = true};
    try {
        for (const TTlvField& field : FieldsOf(message)) {
            if (field.Tag == kMsgNumber) number.Value = WithoutTrailingBlanks(field.Value);
        }
    } catch (const std::runtime_error&) {
    }
    return {number};
}

bool IsPulsarWaitMessage(std::string_view message) {
    if (message.size() < kHeaderSize || TlvLengthFromBytes(message.substr(1)) != 5) return false;
    try {
        const std::vector<TTlvField> fields = FieldsOf(message);
        return fields.size() == 1 && fields[0].Tag == kOpCode && fields[0].Value == "21";
    } catch (const std::runtime_error&) {
        return false;
    }
}

void ConcealPulsarMessage(std::string& message) {
    if (message.size() < kHeaderSize) return;
    const size_t end = std::min(kHeaderSize + TlvLengthFromBytes(std::string_view(message).substr(1)), message.size());
    size_t position = kHeaderSize + (message.front() == kSOH ? kTlvLengthSize : 0);
    while (position + kHeaderSize <= end) {
        const auto tag = static_cast<std::uint8_t>(message[position]);
        const size_t length = TlvLengthFromBytes(std::string_view(message).substr(position + 1));
        const size_t value = position + kHeaderSize;
        if (length > end - value) return;
        const size_t kept = tag == kCardNumber ? std::min<size_t>(length, 4) : 0;
        if (tag == kCardNumber || tag == kExpiry || tag == kTrack2 || tag == kPINBlock) {
            std::fill_n(message.begin() + value, length - kept, '*');
        }
        position = value + length;
    }
}
