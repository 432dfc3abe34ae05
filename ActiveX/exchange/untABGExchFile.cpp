#include "ActiveX/exchange/untABGExchFile.h"

#include "ActiveX/base/untExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

constexpr TRecordField kStatus{1, 1};
constexpr TRecordField kMsgNumber{2, 4};
constexpr TRecordField kCardEntry{6, 1};
constexpr TRecordField kCardNumber{7, 19};
constexpr TRecordField kExpDate{26, 4};
constexpr TRecordField kTrack2{30, 40};
constexpr TRecordField kAmount{70, 12};
constexpr TRecordField kDate{82, 6};
constexpr TRecordField kTime{88, 6};
constexpr TRecordField kTransType{94, 1};
constexpr TRecordField kTransID{95, 2};
constexpr TRecordField kAuthCode{97, 9};
constexpr TRecordField kAnswerText{106, 16};
constexpr TRecordField kCardType{122, 2};
constexpr TRecordField kTerminalNumber{124, 3};
constexpr TRecordField kCharAt127{127, 1};
constexpr TRecordField kTerminalID{128, 8};
constexpr TRecordField kMerchNumber{140, 15};
constexpr TRecordField kResponseCode{155, 1};
constexpr TRecordField kCharAt156{156, 1};
constexpr int kCheckedSize = 197;  // The check character and CR LF follow.

constexpr TRecordField kCancellationKey[] = {kMsgNumber, kAuthCode, kDate, kTime};

}  // namespace

std::string ABGAmount(double sum) {
    return std::to_string(ToKopecks(sum));
}

std::string WriteABGRequest(const TABGRequest& request) {
    return CloseABGRecord(ABGRequestFields(request));
}

std::string ABGRequestFields(const TABGRequest& request) {
    std::string fields(kCheckedSize, ' ');
    if (IsKeyboardEntry(request.AuthorizationType)) {
        kCardEntry.Write(fields, "K");
        kCardNumber.Write(fields, request.CardNumber);
        kExpDate.Write(fields, FormatDateTime("yymm", StrToDate(request.CardExpDate)));
    } else {
        kCardEntry.Write(fields, "R");
        kTrack2.Write(fields, request.DataTrack2);
    }
    if (IsABGCancellation(request.TransType)) {
        auto parts = SplitByChars(request.CancellationKey, ",");
        parts.resize(std::size(kCancellationKey));
        for (size_t i = 0; i < parts.size(); ++i) kCancellationKey[i].Write(fields, parts[i]);
    }
    kAmount.Write(fields, ABGAmount(request.Sum));
    kTransType.Write(fields, Format("%x", static_cast<int>(request.TransType)));
    kTerminalNumber.Write(fields, Format("%.3d", request.TerminalNumber));
    kCharAt127.Write(fields, {&request.CharAt127, 1});
    kCharAt156.Write(fields, {&request.CharAt156, 1});
    kABGPINBlock.Write(fields, request.PINBlock);
    return fields;
}

std::string CloseABGRecord(std::string_view fields) {
    TExchFile record;
    record.WriteBuf(fields);
    record.WriteCheckChar();
    record.WriteBuf(kLineBreak);
    return record.Done();
}

TABGResponse ParseABGResponse(const std::string& record) {
    const auto number = [&](TRecordField field) { return TryStrToInt(Trim(field.Read(record))).value_or(0); };
    const auto moment = [&](TRecordField field, const char* layout) {
        return MomentFromDigits(layout, field.ReadRaw(record)).value_or(Now());
    };

    std::string key;
    for (const TRecordField& part : kCancellationKey) key += (key.empty() ? "" : ",") + part.ReadRaw(record);
    return {
        .Approved = kStatus.Read(record) == "A",
        .ResponseCode = kResponseCode.Read(record),
        .AnswerText = kAnswerText.Read(record),
        .CardNumber = kCardNumber.Read(record),
        .CardType = kCardType.Read(record),
        .AuthCode = kAuthCode.Read(record),
        .TransDate = DateToStr(moment(kDate, "ddmmyy")),
        .TransTime = TimeToStr(moment(kTime, "hhnnss")),
        .TransID = number(kTransID),
        .MsgNumber = number(kMsgNumber),
        .TerminalID = kTerminalID.Read(record),
        .MerchNumber = kMerchNumber.Read(record),
        .CancellationKey = key,
    };
}

TIdentity ABGIdentity(std::string_view record) {
    return {{.Name = "операция", .Value = kTransType.ReadRaw(record)},
            {.Name = "сумма", .Value = kAmount.ReadRaw(record), .Number = true},
            {.Name = "терминал", .Value = kTerminalNumber.ReadRaw(record), .Number = true}};
}

void ConcealABGRecord(std::string& record, TRecordField pinBlock) {
    kCardNumber.Write(record, MaskCardNumber(kCardNumber.Read(record)));
    for (const TRecordField& secret : {kExpDate, kTrack2, pinBlock}) {
        secret.Write(record, std::string(secret.Read(record).size(), '*'));
    }
}
