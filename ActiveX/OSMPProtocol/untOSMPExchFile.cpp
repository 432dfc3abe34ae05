#include "ActiveX/OSMPProtocol/untOSMPExchFile.h"

#include <stdexcept>

#include "common/KmxNumUtils.h"
#include "common/rtl/DateTime.h"
#include "common/rtl/Format.h"
#include "common/rtl/Text.h"

namespace {

constexpr TRecordField kStatus{1, 1};
constexpr TRecordField kTransNum{2, 4};
constexpr TRecordField kAuthCode{30, 40};
constexpr TRecordField kAmount{70, 12};
constexpr TRecordField kMoment{82, 12};
constexpr TRecordField kPhase{94, 1};
constexpr TRecordField kErrorText{106, 16};
constexpr TRecordField kTerminalNumber{124, 3};
constexpr TRecordField kTerminalID{128, 8};
constexpr TRecordField kResponseCode{196, 2};
constexpr int kCheckedSize = 198;  // The check character and CR follow.

// Rounded as the slip rounds it, but with the locale's separator and without trailing zeros.
std::string AmountText(double sum) {
    std::string text = FloatToStrFlags(kFloatLocaleSeparator | kFloatTrimZeros, 2, sum);
    if (text.size() > kAmount.Width) throw std::range_error("Число вне допустимого диапазона");
    return text;
}

}  // namespace

TIdentity OSMPIdentity(std::string_view record) {
    return {{.Name = "транзакция", .Value = kTransNum.ReadRaw(record), .Number = true},
            {.Name = "фаза", .Value = kPhase.ReadRaw(record)},
            {.Name = "сумма", .Value = kAmount.ReadRaw(record), .Number = true},
            {.Name = "терминал", .Value = kTerminalNumber.ReadRaw(record), .Number = true}};
}

std::string WriteRequestRecord(const TOSMPRequest& request) {
    std::string fields(kCheckedSize, ' ');
    kTransNum.Write(fields, Format("%4d", request.TransNum));
    kOSMPFieldA.Write(fields, request.FieldA);
    kAmount.Write(fields, AmountText(request.Sum));
    kMoment.Write(fields, FormatDateTime("ddmmyyhhnnss", Now()));
    kPhase.Write(fields, std::string{static_cast<char>(request.Phase)});
    kOSMPOperatorCode.Write(fields, request.OperatorCode);
    kTerminalNumber.Write(fields, Format("%.3d", request.TerminalNumber));
    kOSMPFieldB.Write(fields, request.FieldB);

    TExchFile record;
    record.WriteBuf(fields);
    record.WriteCheckChar();
    record.WriteBuf("\r");
    return record.Done();
}

TOSMPAnswer ReadAnswerRecord(const std::string& record) {
    return {
        .Accepted = kStatus.Read(record) == "A",
        .AuthCode = kAuthCode.Read(record),
        .ErrorText = kErrorText.Read(record),
        .TerminalID = kTerminalID.Read(record),
        .FieldB = kOSMPFieldB.Read(record),
        .ResponseCode = kResponseCode.Read(record),
    };
}
