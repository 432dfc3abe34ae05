#include "ActiveX/MasterABGProtocol/untMasterABGExchFile.h"

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untExchFile.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

constexpr TRecordField kStatus{1, 1};
constexpr TRecordField kAmount{70, 12};
constexpr TRecordField kDate{82, 6};
constexpr TRecordField kTime{88, 6};
constexpr TRecordField kTransType{94, 1};
constexpr TRecordField kAuthCode{97, 9};
constexpr TRecordField kAnswerText{106, 16};
constexpr TRecordField kTerminalNumber{124, 3};
constexpr TRecordField kCharAt127{127, 1};
constexpr TRecordField kTerminalID{128, 8};
constexpr TRecordField kMerchN{140, 15};
constexpr TRecordField kResponseCode{155, 1};
constexpr TRecordField kCharAt156{156, 1};
constexpr TRecordField kAnswerReference{159, kMasterReferenceSize};
constexpr TRecordField kRefundReference{164, kMasterReferenceSize};
constexpr TRecordField kSession{159, 20};
constexpr size_t kCheckedSize = 197;

constexpr size_t kSiriusHeaderSize = 16;

std::string CurrentDate() {
    return FormatDateTime("ddmmyy", Now());
}

std::string CurrentTime() {
    return FormatDateTime("hhnnss", Now());
}

void AddSiriusField(std::string& message, const char* tag, std::string_view value, size_t maximum) {
    if (value.empty()) return;
    message += std::string(tag) + ":" + std::string(value.substr(0, maximum)) + kSiriusSeparator;
}

}  // namespace

std::string WriteMasterCardRequest(const TMasterCardRequest& request) {
    TABGRequest card = request.Card;
    card.CancellationKey.clear();
    std::string fields = ABGRequestFields(card);
    const TTransType type = card.TransType;
    kTransType.Write(fields, type == TTransType::Sale     ? "0"
                             : type == TTransType::Refund ? "R"
                             : type == TTransType::Void   ? "A"
                                                          : " ");
    if (type == TTransType::Refund) {
        kDate.Write(fields, CurrentDate());
        kTime.Write(fields, CurrentTime());
        kRefundReference.Write(fields, request.ReferenceNumber);
    }
    kTerminalID.Write(fields, request.TerminalID);
    kMerchN.Write(fields, request.MerchN);
    return CloseABGRecord(fields);
}

std::string MasterCardReference(const std::string& record) {
    return kAnswerReference.ReadRaw(record);
}

std::string WriteMasterPaymentRecord(const TMasterPaymentRecord& record) {
    std::string fields(kCheckedSize, ' ');
    kAmount.Write(fields, std::to_string(ToKopecks(record.Sum)));
    kDate.Write(fields, CurrentDate());
    kTime.Write(fields, CurrentTime());
    kTransType.Write(fields, std::string(1, static_cast<char>(record.Stage)));
    kTerminalNumber.Write(fields, Format("%.3d", record.TerminalNumber));
    kCharAt127.Write(fields, "p");
    kTerminalID.Write(fields, record.TerminalID);
    kMerchN.Write(fields, record.MerchN);
    kCharAt156.Write(fields, "1");
    kSession.Write(fields, record.SessionNumber);
    return CloseABGRecord(fields);
}

TMasterPaymentResponse ParseMasterPaymentResponse(const std::string& record) {
    return {
        .Approved = kStatus.Read(record) == "A",
        .AuthCode = kAuthCode.Read(record),
        .AnswerText = kAnswerText.Read(record),
        .TerminalID = kTerminalID.Read(record),
        .MerchNumber = kMerchN.Read(record),
        .ResponseCode = kResponseCode.Read(record),
        .Session = Trim(kSession.ReadRaw(record)),
    };
}

std::string BuildSiriusMessage(const TSiriusRequest& request) {
    std::string fields;
    AddSiriusField(fields, "070", request.OperatorCode, 10);
    AddSiriusField(fields, "060", request.AccountNumber, 24);
    AddSiriusField(fields, "071", request.PhoneNumber, 20);
    AddSiriusField(fields, "018", request.SessionNumber, 20);
    AddSiriusField(fields, "029", "C", 16);
    AddSiriusField(fields, "019", request.EsppCode, 20);
    return std::string("MBDP\x0A\0\0\0", 8) + IntToBytes(static_cast<int>(fields.size()), 4) + IntToBytes(1, 4) +
           fields;
}

TSiriusAnswer ParseSiriusMessage(const std::string& message) {
    TSiriusAnswer answer;
    size_t start = kSiriusHeaderSize;
    while (start < message.size()) {
        const size_t end = message.find(kSiriusSeparator, start);
        // A field without its separator is not whole; an empty one ends the message.
        if (end == std::string::npos || end == start) break;
        const std::string field = message.substr(start, end - start);
        start = end + 1;
        if (field.size() < 4 || field[3] != ':') continue;
        std::string value = field.substr(4);
        switch (TryStrToInt(field.substr(0, 3)).value_or(-1)) {
            case 60: answer.AccountNumber = std::move(value); break;
            case 71: answer.PhoneNumber = std::move(value); break;
            case 75: answer.EsppTerminal = std::move(value); break;
            case 79: answer.HomeOperator = std::move(value); break;
            case 14: answer.ExtraText = std::move(value); break;
            case 15: answer.EsppReceipt = std::move(value); break;
            case 18: answer.Session = std::move(value); break;
            case 19: answer.EsppCode = std::move(value); break;
            default: break;
        }
    }
    return answer;
}
