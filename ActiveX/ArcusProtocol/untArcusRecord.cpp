#include "ActiveX/ArcusProtocol/untArcusRecord.h"

#include "ActiveX/base/FixedFieldUtils.h"
#include "ActiveX/base/untErrors.h"
#include "ActiveX/base/untFieldValues.h"
#include "common/rtl/Text.h"

namespace {

constexpr double kLeastAmount = 0.10;

// A text and its closing zero must fit the field; a cut reference or amount would name another transaction.
template <size_t Size>
void Put(char (&field)[Size], const std::string& text, int failure) {
    if (text.size() >= Size) throw EErrorDrvProperty(failure);
    text.copy(field, Size - 1);
}

}  // namespace

TArcusRecord ArcusRequest(const TArcusOperation& operation, std::string& kopecks) {
    if (operation.Amount < kLeastAmount) throw EErrorDrvProperty(kResultBadSum);
    TArcusRecord record{};
    using enum TTransType;
    switch (operation.TransType) {
        case Sale: record.Operation = 1; break;
        case Refund: record.Operation = 3; break;
        case Void: record.Operation = 2; break;
        default: throw EErrorDrvProperty(kResultBadTransType);
    }
    if (operation.TransType != Sale) {
        const std::string& reference = operation.ReferenceNumber;
        const size_t semicolon = reference.find(';');
        Put(record.Reference, reference.substr(0, semicolon), kResultBadReferenceNumber);
        if (semicolon != std::string::npos) {
            Put(record.OriginalAmount, reference.substr(semicolon + 1), kResultBadReferenceNumber);
        }
    }
    kopecks = std::to_string(ToKopecks(operation.Amount));
    Put(record.Amount, kopecks, kResultBadSum);
    Put(record.Currency, operation.Currency, kResultBadCurrency);
    return record;
}

std::string ArcusMessage(const TArcusRecord& record) {
    return CharArrayToStr(record.Message);
}

void ReadArcusAnswer(const TArcusRecord& record, const std::string& kopecks, TArcusAnswer& answer) {
    answer.AuthCode = CharArrayToStr(record.AuthCode);
    answer.ResponseCode = CharArrayToStr(record.ResponseCode);
    answer.CardType = CharArrayToStr(record.CardType);
    answer.Date = CharArrayToStr(record.Date);
    answer.Time = CharArrayToStr(record.Time);
    answer.TerminalID = CharArrayToStr(record.TerminalID);
    answer.CardNumber = Trim(CharArrayToStr(record.CardNumber));
    answer.ReferenceNumber = Trim(CharArrayToStr(record.Reference)) + ';' + kopecks;
}
