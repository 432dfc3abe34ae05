#include "ActiveX/NWSBProtocol/untNWSBExchFile.h"

#include "ActiveX/base/untExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

// Positions count from 1: the bank counts its offsets from 0.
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
constexpr TRecordField kCardType{122, 2};
constexpr TRecordField kTerminalNumber{124, 3};
constexpr TRecordField kCharAt127{127, 1};
constexpr TRecordField kTerminalID{128, 8};
constexpr TRecordField kMerchNumber{140, 15};
constexpr TRecordField kResponseCodeHead{155, 1};
constexpr TRecordField kSignature{156, 1};
constexpr TRecordField kReferenceNumber{159, 12};
constexpr TRecordField kCurrency{171, 3};
constexpr TRecordField kMessageType{174, 3};
constexpr TRecordField kMerchCategoryCode{177, 4};
constexpr size_t kPINBlockOffset = 187;
constexpr size_t kPINBlockSize = 8;
constexpr TRecordField kResponseCodeTail{196, 2};
constexpr TRecordField kMerchEngName{198, 40};
constexpr size_t kCheckedSize = 237;  // The check character and CR LF follow.

}  // namespace

std::string WriteNWSBRequest(const TNWSBRequest& request) {
    std::string fields(kCheckedSize, ' ');
    if (IsKeyboardEntry(request.AuthorizationType)) {
        kCardEntry.Write(fields, "K");
        kCardNumber.Write(fields, request.CardNumber);
        kExpDate.Write(fields, FormatDateTime("yymm", StrToDate(request.CardExpDate)));
    } else {
        kCardEntry.Write(fields, "R");
        kTrack2.Write(fields, "B" + request.DataTrack2 + "F");
    }
    kAmount.Write(fields, std::to_string(ToKopecks(request.Sum)));
    kTransType.Write(fields, request.TransType == TTransType::Sale ? "0" : "4");
    kTerminalNumber.Write(fields, Format("%.3d", request.TerminalNumber));
    kCharAt127.Write(fields, "p");
    kTerminalID.Write(fields, request.TerminalID);
    kSignature.Write(fields, IsPINIdentification(request.AuthorizationType) ? "0" : "1");
    kReferenceNumber.Write(fields, request.ReferenceNumber);
    kCurrency.Write(fields, request.Currency);
    TExchFile pinBlock;
    pinBlock.WriteBCD(request.PINBlock, kPINBlockSize);
    fields.replace(kPINBlockOffset, kPINBlockSize, pinBlock.Done());

    TExchFile record;
    record.WriteBuf(fields);
    record.WriteCheckChar();
    record.WriteBuf(kLineBreak);
    return record.Done();
}

TNWSBResponse ParseNWSBResponse(const std::string& record) {
    const auto moment = [&](TRecordField field, const char* layout) {
        return MomentFromDigits(layout, field.ReadRaw(record)).value_or(Now());
    };
    return {
        .CardNumber = kCardNumber.Read(record),
        .TransDate = DateToStr(moment(kDate, "ddmmyy")),
        .TransTime = TimeToStr(moment(kTime, "hhnnss")),
        .TransID = TryStrToInt(Trim(kTransID.Read(record))).value_or(0),
        .AuthCode = kAuthCode.Read(record),
        .CardType = kCardType.Read(record),
        .TerminalID = kTerminalID.Read(record),
        .MerchNumber = kMerchNumber.Read(record),
        .ResponseCode = kResponseCodeHead.ReadRaw(record) + kResponseCodeTail.ReadRaw(record),
        .ReferenceNumber = kReferenceNumber.Read(record),
        .MessageType = kMessageType.Read(record),
        .MerchCategoryCode = kMerchCategoryCode.Read(record),
        .MerchEngName = kMerchEngName.Read(record),
    };
}

void ConcealNWSBRecord(std::string& record) {
    kCardNumber.Write(record, MaskCardNumber(kCardNumber.Read(record)));
    for (const TRecordField& secret : {kExpDate, kTrack2}) {
        secret.Write(record, std::string(secret.Read(record).size(), '*'));
    }
    if (record.size() >= kPINBlockOffset + kPINBlockSize) {
        record.replace(kPINBlockOffset, kPINBlockSize, std::string(kPINBlockSize, '*'));
    }
}
