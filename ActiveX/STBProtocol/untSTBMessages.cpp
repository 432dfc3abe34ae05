#include "ActiveX/STBProtocol/untSTBMessages.h"

#include <algorithm>

#include "ActiveX/base/untExchFile.h"
#include "common/KmxStrUtils.h"
#include "common/rtl/StringList.h"

namespace {

constexpr size_t kCodeLength = 3;
// A card number's digits; a reference number of 12 digits at the start of a line is none.
constexpr size_t kShortestCard = 13;
constexpr size_t kLongestCard = 19;
// The description and the prompt come before the cheque.
constexpr int kChequeLine = 2;

std::string CardField(const TSTBRequest& request) {
    if (IsKeyboardEntry(request.Entry)) {
        TExchFile expiry;
        expiry.WriteExpDate(request.ExpDate);
        return 'M' + request.CardNumber + '=' + expiry.Done() + '?';
    }
    return ';' + request.Track2 + '?';
}

}  // namespace

void MaskSTBAnswerCard(std::string& answer) {
    std::vector<std::string> cards;
    int line = 0;
    for (size_t start = 0; start < answer.size(); ++line) {
        const size_t end = std::min(answer.find_first_of("\r\n", start), answer.size());
        if (line >= kChequeLine) {
            size_t digits = start;
            while (digits < end && answer[digits] >= '0' && answer[digits] <= '9') ++digits;
            if (digits - start >= kShortestCard && digits - start <= kLongestCard) {
                cards.push_back(answer.substr(start, digits - start));
            }
        }
        // CR LF, or a lone CR or LF, ends a line.
        start = end + (answer.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    for (const std::string& card : cards) answer = StringReplaceAll(answer, card, MaskCardNumber(card));
}

TSTBAnswer ParseSTBAnswer(std::string_view answer) {
    const TStringList lines(answer);
    TSTBAnswer result;
    if (lines.Count() > 0) result.Line1 = lines[0];
    result.ResponseCode = result.Line1.substr(0, kCodeLength);
    if (lines.Count() > 1) {
        result.Line2 = lines[1];
        TStringList cheque;
        for (int index = 2; index < lines.Count(); ++index) cheque.Add(lines[index]);
        result.ChequeText = cheque.Count() > 0 ? cheque.Text() : "";
        if (result.ChequeText.ends_with("\r\n")) result.ChequeText.resize(result.ChequeText.size() - 2);
    }
    return result;
}

std::string STBAuthRequest(const TSTBRequest& request, bool forArchive) {
    TExchFile record;
    if (request.TransType == TTransType::Void) {
        record.WriteStr("RU", 2);
        record.WriteStr(request.Reference.substr(0, std::min<size_t>(request.Reference.size(), 8)), 8);
        record.WriteStr("RUR", 3);
        record.WriteInt(request.Kopecks, 18, '0');
        record.WriteStr(forArchive ? request.MaskedCardNumber : request.CardNumber, 20);
        record.WriteStr(request.Reference.size() > 8 ? request.Reference.substr(8, 6) : "", 6);
    } else {
        record.WriteStr(request.TransType == TTransType::Refund ? "04" : "00", 2);
        record.WriteInt(request.ShiftNumber, 4, '0');
        record.WriteInt(request.ReceiptNumber, 4, '0');
        record.WriteStr("RUR", 3);
        record.WriteInt(request.Kopecks, 18, '0');
        record.WriteStr(forArchive ? request.MaskedCardNumber : CardField(request), 48);
        record.WriteStr(forArchive ? "" : request.PINBlock, 16);
    }
    record.WriteBuf("\r\n");
    return record.Done();
}

std::string STBCloseRequest(const TDateTime& closeDate, int shiftNumber) {
    TExchFile record;
    record.WriteStr("DR", 2);
    record.WriteStr(FormatDateTime("yymmdd", closeDate), 6);
    record.WriteInt(shiftNumber, 4, '0');
    record.WriteBuf("\r\n");
    return record.Done();
}
