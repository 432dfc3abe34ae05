#include "ActiveX/GPCProtocol/untGPCExchFile.h"

#include "ActiveX/base/untExchFile.h"
#include "common/rtl/Format.h"
#include "common/rtl/Numbers.h"
#include "common/rtl/Text.h"

namespace {

constexpr TRecordField kStatus{1, 1};
constexpr TRecordField kMsgNumber{2, 4};
constexpr TRecordField kAmount{70, 12};
constexpr TRecordField kTransType{94, 1};
constexpr TRecordField kReferenceNumber{97, 9};
constexpr TRecordField kAuthCode{97, 9};
constexpr TRecordField kAnswerText{106, 16};
constexpr TRecordField kCardType{122, 2};
constexpr TRecordField kTerminalNumber{124, 3};
constexpr TRecordField kTerminalID{128, 8};
constexpr TRecordField kMerchNumber{140, 15};
constexpr TRecordField kCurrency{193, 3};
constexpr size_t kDatePosition = 82;
constexpr size_t kCheckedSize = 197;
constexpr size_t kResponseCodeSize = 3;

}  // namespace

std::string WriteGPCRequest(const TGPCRequest& request) {
    // The ABG record's card and amount fields; of the rest only what this client reads.
    std::string fields = ABGRequestFields({
        .TransType = request.TransType,
        .AuthorizationType = request.AuthorizationType,
        .CardNumber = request.CardNumber,
        .CardExpDate = request.CardExpDate,
        .DataTrack2 = request.DataTrack2,
        .Sum = request.Sum,
        .TerminalNumber = request.TerminalNumber,
        .CharAt127 = ' ',
        .CharAt156 = ' ',
    });
    if (request.TransType == TTransType::Void) kReferenceNumber.Write(fields, request.ReferenceNumber);
    kGPCPINBlock.Write(fields, request.PINBlock);
    kCurrency.Write(fields, request.Currency);
    return CloseABGRecord(fields);
}

TGPCResponse ParseGPCResponse(const std::string& record) {
    TExchFileReader reader(record);
    reader.Skip(kDatePosition - 1);
    std::string date = reader.ReadDateYMD();
    std::string time = reader.ReadTime();
    const std::string answerText = kAnswerText.Read(record);
    return {
        .Approved = kStatus.Read(record) == "A",
        .MsgNumber = TryStrToInt(Trim(kMsgNumber.Read(record))).value_or(0),
        .TransDate = std::move(date),
        .TransTime = std::move(time),
        .AuthCode = kAuthCode.Read(record),
        .AnswerText = answerText,
        .ResponseCode = answerText.substr(0, kResponseCodeSize),
        .CardType = kCardType.Read(record),
        .TerminalID = kTerminalID.Read(record),
        .MerchNumber = kMerchNumber.Read(record),
    };
}

std::string WriteGPCSettlement(int terminalNumber, const std::string& currency, std::int64_t totalKopecks) {
    std::string fields(kCheckedSize, ' ');
    kAmount.Write(fields, std::to_string(totalKopecks));
    kTransType.Write(fields, "S");
    kTerminalNumber.Write(fields, Format("%.3d", terminalNumber));
    kCurrency.Write(fields, currency);
    return CloseABGRecord(fields);
}

bool ParseGPCSettlementResponse(const std::string& record) {
    return kStatus.ReadRaw(record) == "A";
}

std::string GPCReportText(std::string_view bytes) {
    std::string text = OemToAnsiStr(bytes);
    if (text.ends_with(kLineBreak)) text.resize(text.size() - std::size(kLineBreak) + 1);
    return text;
}

void ConcealGPCRecord(std::string& record) {
    ConcealABGRecord(record, kGPCPINBlock);
}
